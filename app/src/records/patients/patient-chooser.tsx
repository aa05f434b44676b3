import { useEffect, useState } from 'react';
import { useQuery } from '@tanstack/react-query';
import { errorMessage } from '../../data/api-error';
import { getClient } from '../../data/client';
import { useCurrentClinic } from '../../data/session';
import { t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { ErrorLine } from '../../ui/error-line';
import { LoadingState } from '../../ui/states';
import { patientKeys } from './api/patients';
import { chooserPattern, SPECIES_LABELS, type Species } from './patient-rules';

interface ChooserRow {
  id: string;
  name: string;
  species: Species;
  tutors: { full_name: string } | { full_name: string }[] | null;
}

/**
 * A card to pick one of the clinic's active patients (up to 30, by name,
 * optionally of one species); hands the chosen id to `onChoose`.
 */
export function PatientChooser({
  title,
  species,
  onChoose,
  onCancel,
}: {
  title?: string;
  species?: Species;
  onChoose: (patientId: string) => void;
  onCancel: () => void;
}) {
  const clinic = useCurrentClinic();
  const [text, setText] = useState('');
  const [typed, setTyped] = useState('');
  useEffect(() => {
    const timer = setTimeout(() => setTyped(chooserPattern(text)), 250);
    return () => clearTimeout(timer);
  }, [text]);
  const found = useQuery({
    queryKey: patientKeys.chooser(clinic.clinicId, typed, species ?? ''),
    queryFn: async () => {
      let q = getClient()
        .from('patients')
        .select('id, name, species, tutors(full_name)')
        .eq('clinic_id', clinic.clinicId)
        .eq('active', true);
      if (species) q = q.eq('species', species);
      if (typed) q = q.ilike('name', `%${typed}%`);
      const { data, error } = await q.order('name').order('id').limit(30);
      if (error) throw error;
      return (data ?? []) as unknown as ChooserRow[];
    },
  });
  return (
    <Card title={title ?? t('Para qual paciente é a receita?')} className="patient-chooser">
      <input
        type="search"
        className="input"
        autoFocus
        aria-label={t('Buscar paciente pelo nome…')}
        placeholder={t('Buscar paciente pelo nome…')}
        value={text}
        onChange={(e) => setText(e.target.value)}
      />
      {found.isPending ? (
        <LoadingState />
      ) : found.error ? (
        <ErrorLine message={errorMessage(found.error)} />
      ) : found.data.length === 0 ? (
        <p className="muted">{t('Nenhum paciente encontrado.')}</p>
      ) : (
        <ul className="chooser-list">
          {found.data.map((p) => {
            const tutor = Array.isArray(p.tutors) ? p.tutors[0] : p.tutors;
            return (
              <li key={p.id}>
                <button type="button" className="chooser-item" onClick={() => onChoose(p.id)}>
                  <strong>{p.name}</strong>
                  <span className="muted">
                    {[t(SPECIES_LABELS[p.species]), tutor?.full_name].filter(Boolean).join(' · ')}
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <div className="btn-row">
        <Button onClick={onCancel}>{t('Cancelar')}</Button>
      </div>
    </Card>
  );
}
