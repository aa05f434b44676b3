import { createContext, useContext, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';

// A page marks where the frame's panels for it belong (the patient list's
// announcements and first steps come after its title), and the frame fills
// that place without the page importing another feature.

interface SlotState {
  element: HTMLElement | null;
  setElement: (element: HTMLElement | null) => void;
}

const SlotContext = createContext<SlotState | null>(null);

export function PageSlotProvider({ children }: { children: ReactNode }) {
  const [element, setElement] = useState<HTMLElement | null>(null);
  return <SlotContext.Provider value={{ element, setElement }}>{children}</SlotContext.Provider>;
}

/** Where the current page wants the frame's panels. */
export function PageSlot() {
  const slot = useContext(SlotContext);
  return <div className="page-slot" ref={slot?.setElement} />;
}

/** Shows `children` in the current page's slot; nothing when the page has none. */
export function FillPageSlot({ children }: { children: ReactNode }) {
  const slot = useContext(SlotContext);
  return slot?.element ? createPortal(children, slot.element) : null;
}
