import { useQuery } from '@tanstack/react-query';
import type { Species } from '../../../calc/types';
import { getClient } from '../../../data/client';
import { localizedSelect, localizeRows } from '../../../data/localized';
import { language, type Language } from '../../../lib/translate';
import { itemTexts, type GuidelineEntry } from '../guideline-rules';

const TRANSLATABLE = ['topic', 'title', 'items'] as const;

export const guidelineKeys = {
  species: (species: Species, lang: Language) => ['guidelines', species, lang] as const,
};

async function getGuidelines(species: Species, lang: Language): Promise<GuidelineEntry[]> {
  const { data, error } = await getClient()
    .from('guidelines')
    .select(localizedSelect('id,topic,title,items,position,source', TRANSLATABLE, lang))
    .eq('species', species)
    .order('position')
    .order('id');
  if (error) throw error;
  const stored = (data ?? []) as unknown as {
    id: string;
    topic: string | null;
    title: string | null;
    items: unknown;
    position: number | null;
    source: string | null;
  }[];
  const rows = localizeRows(stored, TRANSLATABLE, lang);
  return rows.map((r, i) => ({
    id: r.id,
    group: stored[i].topic ?? '',
    topic: r.topic ?? '',
    title: r.title ?? '',
    items: itemTexts(r.items),
    // Rows without a position keep the server's order after the numbered ones.
    position: r.position ?? Number.MAX_SAFE_INTEGER - rows.length + i,
    source: r.source ?? '',
  }));
}

/** The guideline page entries of a species, in the page's language. */
export function useGuidelines(species: Species) {
  const lang = language();
  return useQuery({
    queryKey: guidelineKeys.species(species, lang),
    queryFn: () => getGuidelines(species, lang),
    // Shared catalogue texts change only with a new seed.
    staleTime: 10 * 60 * 1000,
  });
}
