// Dates are stored ISO and shown day/month/year in both languages.

/** "2026-03-05" (or an instant starting so) → "05/03/2026"; "—" when missing. */
export function formatDate(iso: string | null | undefined): string {
  if (!iso) return '—';
  const match = /^(\d{4})-(\d{2})-(\d{2})/.exec(iso.slice(0, 10));
  if (!match) return iso;
  return `${match[3]}/${match[2]}/${match[1]}`;
}

const two = (n: number) => String(n).padStart(2, '0');

/** The computer's local calendar date as year-month-day. */
export function todayIso(now: Date = new Date()): string {
  return `${now.getFullYear()}-${two(now.getMonth() + 1)}-${two(now.getDate())}`;
}

/** Hours and minutes of the local time, Brazilian style ("14:07"). */
export function formatTime(date: Date): string {
  if (Number.isNaN(date.getTime())) return '—';
  return `${two(date.getHours())}:${two(date.getMinutes())}`;
}
