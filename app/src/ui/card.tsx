import type { ReactNode } from 'react';

interface CardProps {
  title?: string;
  actions?: ReactNode;
  children: ReactNode;
  className?: string;
}

/** A titled block of a page. The heading is what guided tours and tests find it by. */
export function Card({ title, actions, children, className }: CardProps) {
  return (
    <section className={['card', className ?? ''].join(' ').trim()}>
      {(title || actions) && (
        <div className="card-head">
          {title && <h2>{title}</h2>}
          {actions && <div className="btn-row">{actions}</div>}
        </div>
      )}
      {children}
    </section>
  );
}
