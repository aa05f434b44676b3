import { useQuery } from '@tanstack/react-query';
import { getClient, type Backend } from '../../data/client';
import { localizeRows, localizedSelect } from '../../data/localized';
import { language } from '../../lib/translate';

export interface Announcement {
  id: string;
  title: string;
  body: string;
  ctaLabel: string;
  url: string;
  kind: string;
  tag: string;
  chips: string[];
}

const TRANSLATABLE = ['title', 'body', 'cta_label'] as const;

export const announcementKeys = {
  newest: (lang: string) => ['announcements', lang] as const,
};

const text = (v: unknown) => (typeof v === 'string' ? v : '');

/**
 * The 3 newest announcements already started, in the interface's language: one
 * scheduled ahead waits for its start instead of showing at once.
 */
export async function readAnnouncements(
  client: Backend,
  now: Date = new Date(),
): Promise<Announcement[]> {
  const { data, error } = await client
    .from('app_announcements')
    .select(localizedSelect('id, title, body, cta_label, url, kind, tag, chips', TRANSLATABLE))
    .or(`starts_at.is.null,starts_at.lte.${now.toISOString()}`)
    .order('starts_at', { ascending: false })
    .limit(3);
  if (error) throw error;
  const rows = localizeRows((data ?? []) as unknown as Record<string, unknown>[], TRANSLATABLE);
  return rows.map((r) => ({
    id: text(r.id),
    title: text(r.title),
    body: text(r.body),
    ctaLabel: text(r.cta_label),
    url: text(r.url),
    kind: text(r.kind),
    tag: text(r.tag),
    chips: Array.isArray(r.chips)
      ? r.chips.filter((c): c is string => typeof c === 'string' && c.trim() !== '')
      : [],
  }));
}

/** The first announcement not closed yet, or null. */
export function firstOpen(
  list: Announcement[],
  notices: Record<string, true> | undefined,
): Announcement | null {
  return list.find((a) => a.id !== '' && !notices?.[a.id]) ?? null;
}

export function useAnnouncements(enabled: boolean) {
  return useQuery({
    queryKey: announcementKeys.newest(language()),
    queryFn: () => readAnnouncements(getClient()),
    enabled,
    retry: false,
  });
}
