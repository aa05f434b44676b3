import * as RadixTabs from '@radix-ui/react-tabs';
import type { ReactNode } from 'react';
import { Link, useLocation } from 'react-router';

export interface TabItem {
  value: string;
  label: string;
  content: ReactNode;
}

/** Tabs inside one page (the panels switch in place). */
export function Tabs({
  items,
  label,
  defaultValue,
}: {
  items: TabItem[];
  label: string;
  defaultValue?: string;
}) {
  return (
    <RadixTabs.Root defaultValue={defaultValue ?? items[0]?.value}>
      <RadixTabs.List className="tabs" aria-label={label}>
        {items.map((i) => (
          <RadixTabs.Trigger key={i.value} value={i.value} className="tab">
            {i.label}
          </RadixTabs.Trigger>
        ))}
      </RadixTabs.List>
      {items.map((i) => (
        <RadixTabs.Content key={i.value} value={i.value}>
          {i.content}
        </RadixTabs.Content>
      ))}
    </RadixTabs.Root>
  );
}

/** Tabs that are routes: each is active only on its own route. */
export function RouteTabs({
  label,
  items,
}: {
  label: string;
  items: { to: string; label: string }[];
}) {
  const { pathname } = useLocation();
  return (
    <nav className="tabs" aria-label={label}>
      {items.map((i) => (
        <Link
          key={i.to}
          to={i.to}
          className="tab"
          aria-current={pathname === i.to ? 'page' : undefined}
        >
          {i.label}
        </Link>
      ))}
    </nav>
  );
}
