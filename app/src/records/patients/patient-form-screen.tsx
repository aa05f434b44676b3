import { useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { Link, useNavigate, useParams, useSearchParams } from 'react-router';
import {
  TutorContactFields,
  tutorContactErrors,
  tutorContactRow,
  type TutorContact,
} from '../tutors/tutor-contact';
import { guidelines, specialtyGroups, type Guideline } from '../../calc';
import { errorMessage } from '../../data/api-error';
import { ScopedReadError } from '../../data/clinic-scope';
import { useCurrentClinic } from '../../data/session';
import { useUserSpecialties } from '../../data/use-specialties';
import { parseDecimal } from '../../lib/decimal-entry';
import { formatDate, todayIso } from '../../lib/format-date';
import { formatNumber } from '../../lib/format-number';
import { language, t } from '../../lib/translate';
import { Button } from '../../ui/button';
import { Card } from '../../ui/card';
import { ErrorLine } from '../../ui/error-line';
import { Field, SelectField, TextField } from '../../ui/field';
import { EmptyState, LoadingState } from '../../ui/states';
import { useFormGuard } from '../../ui/unsaved-guard';
import {
  useBreeds,
  useCreatePatient,
  usePatientPage,
  useTutorOptions,
  useUpdatePatient,
  type PatientPage,
  type PatientValues,
} from './api/patients';
import { newId } from './new-id';
import {
  birthHint,
  breedHint,
  CONDITION_LABELS,
  idealWeightSuggestions,
  implausibleWeightMessage,
  MAX_RESTRICTIONS,
  parseBirthOrAge,
  parseRestrictions,
  SIZE_LABELS,
  suggestLifeStage,
  withSlashes,
  type BreedSize,
  type Condition,
  type LifeStage,
  type Sex,
  type Species,
} from './patient-rules';
import { links } from './links';
import { ScoreBoard } from '../body/score-board';
import './patients.css';

const NEW_TUTOR = '__novo__';

interface FormValues {
  name: string;
  microchip: string;
  species: Species | '';
  sex: Sex | '';
  birth: string;
  lifeStage: LifeStage;
  breedId: string;
  size: BreedSize | '';
  condition: Condition | '';
  pregnantWeek: string;
  lactationWeek: string;
  litterSize: string;
  weight: string;
  score: string;
  ideal: string;
  unknownAdult: boolean;
  tutor: string;
  tutorName: string;
  tutorPhone: string;
  tutorEmail: string;
  diseases: string[];
  restrictions: string;
  notes: string;
}

const EMPTY: FormValues = {
  name: '',
  microchip: '',
  species: '',
  sex: '',
  birth: '',
  lifeStage: 'adulto',
  breedId: '',
  size: '',
  condition: '',
  pregnantWeek: '',
  lactationWeek: '',
  litterSize: '',
  weight: '',
  score: '',
  ideal: '',
  unknownAdult: false,
  tutor: '',
  tutorName: '',
  tutorPhone: '',
  tutorEmail: '',
  diseases: [],
  restrictions: '',
  notes: '',
};

const kgText = (n: number | null) => (n === null ? '' : formatNumber(n, 3).replace(/\./g, ''));

function fromPage(page: PatientPage): FormValues {
  const p = page.patient;
  return {
    ...EMPTY,
    name: p.name,
    microchip: p.microchip ?? '',
    species: p.species,
    sex: p.sex ?? '',
    birth: p.birth_date ? formatDate(p.birth_date) : '',
    lifeStage: p.life_stage,
    breedId: p.breed_id ?? '',
    size: p.breed_size ?? '',
    condition: p.condition ?? '',
    pregnantWeek: p.pregnant_week?.toString() ?? '',
    lactationWeek: p.lactation_week?.toString() ?? '',
    litterSize: p.litter_size?.toString() ?? '',
    ideal: kgText(p.ideal_weight_kg),
    unknownAdult: p.life_stage === 'filhote' && p.ideal_weight_kg === null,
    tutor: p.tutor_id ?? '',
    diseases: p.diseases ?? [],
    restrictions: (p.food_restrictions ?? []).join(', '),
    notes: p.notes ?? '',
  };
}

type Errors = Partial<Record<keyof FormValues, string>>;

const WEEK = /^(10|[1-9])$/;

/** Every rule of the form at once; the record to store when nothing is wrong. */
function check(
  v: FormValues,
  today: string,
  latestKg: number | null,
): { errors: Errors; birth: string | null } {
  const e: Errors = {};
  const birth = v.birth.trim() === '' ? null : parseBirthOrAge(v.birth, today);
  if (parseRestrictions(v.restrictions).length > MAX_RESTRICTIONS) {
    e.restrictions = t('No máximo 40 restrições.');
  }
  if (v.name.trim() === '') e.name = t('Informe o nome do paciente.');
  if (v.species === '') e.species = t('Escolha cão ou gato.');
  if (v.birth.trim() !== '' && !birth) {
    e.birth = t(
      'Não entendi. Use 10/05/2018, 05/2018, 2018 ou a idade (8 anos e 4 meses). Não pode ser no futuro.',
    );
  }
  const weight = parseDecimal(v.weight);
  const ideal = v.unknownAdult && v.lifeStage === 'filhote' ? null : parseDecimal(v.ideal);
  if (v.weight.trim() !== '' && !(weight !== null && weight > 0)) e.weight = t('Peso inválido.');
  else if (weight !== null && v.species) {
    e.weight = implausibleWeightMessage(v.species, weight) ?? undefined;
  }
  if (!(v.unknownAdult && v.lifeStage === 'filhote')) {
    if (v.ideal.trim() !== '' && !(ideal !== null && ideal > 0)) e.ideal = t('Peso inválido.');
    else if (ideal !== null && v.species) {
      e.ideal = implausibleWeightMessage(v.species, ideal) ?? undefined;
    }
  }
  if (v.score.trim() !== '' && !/^[1-9]$/.test(v.score.trim())) e.score = t('De 1 a 9.');
  const current = weight ?? latestKg;
  if (
    !e.ideal &&
    v.lifeStage === 'filhote' &&
    !v.unknownAdult &&
    ideal !== null &&
    ideal > 0 &&
    current !== null &&
    !(ideal > current)
  ) {
    e.ideal = t(
      'O peso adulto esperado ({a} kg) precisa ser maior que o peso atual ({c} kg). Se não souber, marque "Não sei o peso adulto".',
      { a: formatNumber(ideal, 2), c: formatNumber(current, 2) },
    );
  }
  if (!e.ideal && v.condition === 'obeso' && v.ideal.trim() === '') {
    e.ideal = t('Para obesos, o cálculo usa o peso ideal.');
  }
  if (v.condition === 'gestante' || v.condition === 'lactante') {
    if (v.sex === 'macho') e.condition = t('Gestante e lactante só para fêmeas.');
    else if (v.lifeStage === 'filhote') e.condition = t('Gestante e lactante só para adultas.');
  }
  if (v.condition === 'gestante' && v.pregnantWeek.trim() && !WEEK.test(v.pregnantWeek.trim())) {
    e.pregnantWeek = t('De 1 a 10.');
  }
  if (v.condition === 'lactante') {
    if (v.lactationWeek.trim() && !WEEK.test(v.lactationWeek.trim())) {
      e.lactationWeek = t('De 1 a 10.');
    }
    if (v.litterSize.trim() && !/^\d{1,2}$/.test(v.litterSize.trim())) {
      e.litterSize = t('Número inteiro.');
    }
  }
  if (v.tutor === NEW_TUTOR) {
    const tutor = tutorContactErrors(contactOf(v));
    e.tutorName = tutor.name;
    e.tutorEmail = tutor.email;
  }
  for (const key of Object.keys(e) as (keyof FormValues)[]) if (!e[key]) delete e[key];
  return { errors: e, birth: birth?.date ?? null };
}

const orNull = (s: string) => (s.trim() === '' ? null : s.trim());

const contactOf = (v: FormValues): TutorContact => ({
  name: v.tutorName,
  phone: v.tutorPhone,
  email: v.tutorEmail,
});
const TUTOR_FIELD = { name: 'tutorName', phone: 'tutorPhone', email: 'tutorEmail' } as const;
const whole = (s: string) => (/^\d+$/.test(s.trim()) ? Number(s.trim()) : null);

function toValues(
  v: FormValues,
  birth: string | null,
  breedSize: BreedSize | null,
  speciesCodes: Set<string>,
  loadedActivityFactor: number | null,
): PatientValues {
  const species = v.species as Species;
  return {
    tutor_id: v.tutor && v.tutor !== NEW_TUTOR ? v.tutor : null,
    name: v.name.trim(),
    species,
    sex: v.sex || null,
    birth_date: birth,
    life_stage: v.lifeStage,
    breed_id: v.breedId || null,
    breed_size: species === 'cao' ? v.size || breedSize || null : null,
    condition: v.condition || null,
    pregnant_week: v.condition === 'gestante' ? whole(v.pregnantWeek) : null,
    lactation_week: v.condition === 'lactante' ? whole(v.lactationWeek) : null,
    litter_size: v.condition === 'lactante' ? whole(v.litterSize) : null,
    ideal_weight_kg: v.lifeStage === 'filhote' && v.unknownAdult ? null : parseDecimal(v.ideal),
    // Kept exactly as stored: the form has no field for it.
    activity_factor: v.lifeStage === 'adulto' ? loadedActivityFactor : null,
    notes: orNull(v.notes),
    microchip: orNull(v.microchip),
    food_restrictions: parseRestrictions(v.restrictions),
    diseases: v.diseases.filter((code) => speciesCodes.has(code)),
  };
}

export function PatientFormScreen() {
  const { id } = useParams();
  const clinic = useCurrentClinic();
  const page = usePatientPage(clinic.clinicId, id);
  if (id && page.isPending) return <LoadingState />;
  if (id && page.error) {
    return (
      <>
        <h1>{t('Editar paciente')}</h1>
        <ErrorLine
          message={
            page.error instanceof ScopedReadError ? page.error.message : errorMessage(page.error)
          }
        />
        <Link to={links.patients}>{t('Voltar para pacientes')}</Link>
      </>
    );
  }
  return <PatientForm key={id ?? 'novo'} page={id ? (page.data ?? null) : null} />;
}

function PatientForm({ page }: { page: PatientPage | null }) {
  const clinic = useCurrentClinic();
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const editing = page !== null;
  const today = todayIso();
  const [values, setValues] = useState<FormValues>(() =>
    page ? fromPage(page) : { ...EMPTY, tutor: params.get('tutor') ?? '' },
  );
  const [errors, setErrors] = useState<Errors>({});
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [showFigures, setShowFigures] = useState(false);
  // One id per new patient: a retry after a failed answer saves the same patient.
  const patientId = useRef(newId());
  const breeds = useBreeds();
  const tutors = useTutorOptions(clinic.clinicId);
  const specialties = useUserSpecialties();
  const create = useCreatePatient(clinic.clinicId);
  const update = useUpdatePatient(clinic.clinicId);
  const latest = page?.weights[0] ?? null;

  const set = <K extends keyof FormValues>(key: K, value: FormValues[K]) =>
    setValues((v) => ({ ...v, [key]: value }));

  const species = values.species || null;
  const speciesBreeds = useMemo(
    () =>
      (breeds.data ?? []).filter(
        (b) => b.species === species && (b.active || b.id === values.breedId),
      ),
    [breeds.data, species, values.breedId],
  );
  const breed = speciesBreeds.find((b) => b.id === values.breedId) ?? null;
  const speciesGuidelines = useMemo(
    () => (species ? guidelines(species, language()) : []),
    [species],
  );
  const speciesCodes = useMemo(
    () => new Set(speciesGuidelines.map((g) => g.code)),
    [speciesGuidelines],
  );

  const parsedBirth = values.birth.trim() ? parseBirthOrAge(values.birth, today) : null;

  // The guard's "Salvar e sair" runs the same save as the button.
  const saveRef = useRef<(go: boolean) => Promise<boolean>>(async () => false);
  // Leaving through the guard goes where the person was going, not to the saved record.
  const { markSaved } = useFormGuard(values, true, () => saveRef.current(false));
  // Moves on only after the render that marks the form saved, or the guard would ask.
  const [leaveTo, setLeaveTo] = useState<{ to: string; replace: boolean } | null>(null);
  useEffect(() => {
    if (leaveTo) navigate(leaveTo.to, { replace: leaveTo.replace });
  }, [leaveTo, navigate]);
  const save = async (go = true): Promise<boolean> => {
    const { errors: found, birth } = check(values, today, latest?.weight_kg ?? null);
    setErrors(found);
    if (Object.keys(found).length > 0) return false;
    setFailure(null);
    setBusy(true);
    try {
      const record = toValues(
        values,
        birth,
        breed?.size ?? null,
        speciesCodes,
        page?.patient.activity_factor ?? null,
      );
      const kg = parseDecimal(values.weight);
      const weight =
        kg === null
          ? null
          : {
              weight_kg: kg,
              body_score: values.score.trim() ? Number(values.score.trim()) : null,
              measured_on: today,
            };
      let target: string;
      if (page) {
        await update.mutateAsync({ id: page.patient.id, values: record, weight });
        target = page.patient.id;
      } else {
        const newTutor = values.tutor === NEW_TUTOR ? tutorContactRow(contactOf(values)) : null;
        const made = await create.mutateAsync({
          id: patientId.current,
          values: record,
          newTutor,
          weight,
        });
        target = made.id;
      }
      markSaved();
      if (go) setLeaveTo({ to: links.patient(target), replace: true });
      return true;
    } catch (e) {
      setFailure(e instanceof ScopedReadError ? e.message : errorMessage(e));
      return false;
    } finally {
      setBusy(false);
    }
  };
  useEffect(() => {
    saveRef.current = save;
  });

  const onSubmit = (e: FormEvent) => {
    e.preventDefault();
    void save();
  };

  const onBirth = (text: string) => {
    const next = withSlashes(values.birth, text);
    const parsed = next.trim() ? parseBirthOrAge(next, today) : null;
    setValues((v) => ({
      ...v,
      birth: next,
      lifeStage: parsed ? suggestLifeStage(parsed.date, today) : v.lifeStage,
    }));
  };

  const filhote = values.lifeStage === 'filhote';
  const conditions = (Object.keys(CONDITION_LABELS) as Condition[]).filter(
    (c) => !((c === 'gestante' || c === 'lactante') && (values.sex === 'macho' || filhote)),
  );
  const currentForSuggestion = parseDecimal(values.weight) ?? latest?.weight_kg ?? null;
  const scoreForSuggestion = values.score.trim()
    ? Number(values.score.trim())
    : values.weight.trim() === ''
      ? (latest?.body_score ?? null)
      : null;
  const suggestions = idealWeightSuggestions({
    species,
    lifeStage: values.lifeStage,
    sex: values.sex || null,
    currentKg: currentForSuggestion,
    score: scoreForSuggestion,
    breed,
  });
  const title = editing
    ? values.name.trim()
      ? t('Editar {nome}', { nome: values.name.trim() })
      : t('Editar paciente')
    : t('Novo paciente');

  return (
    <form className="patient-form" onSubmit={onSubmit} noValidate>
      <button type="button" className="back-link" onClick={() => navigate(-1)}>
        {t('← Voltar')}
      </button>
      <h1>{title}</h1>
      <ErrorLine message={failure} />

      <Card title={t('Identificação')}>
        <div className="form-grid">
          <TextField
            label={t('Nome *')}
            value={values.name}
            autoFocus={!editing}
            error={errors.name}
            onChange={(e) => set('name', e.target.value)}
          />
          <TextField
            label={t('Microchip')}
            value={values.microchip}
            maxLength={40}
            placeholder={t('Número do microchip')}
            hint={t('Opcional. Sai nas impressões quando preenchido.')}
            onChange={(e) => set('microchip', e.target.value)}
          />
          <Field label={t('Espécie *')} error={errors.species}>
            {({ id, describedBy }) => (
              <div className="choice-row" role="radiogroup" id={id} aria-describedby={describedBy}>
                {(['cao', 'gato'] as Species[]).map((s) => (
                  <label key={s} className="choice">
                    <input
                      type="radio"
                      name="species"
                      checked={values.species === s}
                      onChange={() =>
                        setValues((v) => ({
                          ...v,
                          species: s,
                          breedId: v.species === s ? v.breedId : '',
                          diseases: [],
                        }))
                      }
                    />
                    {s === 'cao' ? t('Cão') : t('Gato')}
                  </label>
                ))}
              </div>
            )}
          </Field>
          <SelectField
            label={t('Sexo')}
            value={values.sex}
            onChange={(e) => set('sex', e.target.value as Sex | '')}
            options={[
              { value: '', label: t('Não informado') },
              { value: 'femea', label: t('Fêmea') },
              { value: 'macho', label: t('Macho') },
            ]}
          />
          <TextField
            label={t('Data de nascimento ou idade (ex.: 3 anos)')}
            value={values.birth}
            placeholder={t('dd/mm/aaaa ou idade')}
            error={errors.birth}
            hint={birthHint(parsedBirth, today)}
            onChange={(e) => onBirth(e.target.value)}
          />
          <SelectField
            label={t('Fase de vida')}
            value={values.lifeStage}
            hint={t('Preenchida pela idade; pode trocar.')}
            onChange={(e) => set('lifeStage', e.target.value as LifeStage)}
            options={[
              { value: 'adulto', label: t('Adulto') },
              { value: 'filhote', label: t('Filhote') },
            ]}
          />
          <SelectField
            label={t('Raça')}
            value={values.breedId}
            disabled={!species}
            hint={breedHint(breed) ?? undefined}
            onChange={(e) => set('breedId', e.target.value)}
            options={[
              {
                value: '',
                label: species ? t('Sem raça definida') : t('Escolha a espécie primeiro'),
              },
              ...speciesBreeds.map((b) => ({ value: b.id, label: b.name })),
            ]}
          />
          {species === 'cao' && (
            <SelectField
              label={t('Porte')}
              value={values.size}
              onChange={(e) => set('size', e.target.value as BreedSize | '')}
              options={[
                {
                  value: '',
                  label: breed?.size
                    ? t('Da raça ({p})', { p: t(SIZE_LABELS[breed.size]) })
                    : t('Não informado'),
                },
                ...(Object.keys(SIZE_LABELS) as BreedSize[]).map((s) => ({
                  value: s,
                  label: t(SIZE_LABELS[s]),
                })),
              ]}
            />
          )}
        </div>
      </Card>

      <Card title={t('Condição e peso')}>
        <div className="form-grid">
          <SelectField
            label={t('Condição especial')}
            value={values.condition}
            error={errors.condition}
            onChange={(e) => set('condition', e.target.value as Condition | '')}
            options={[
              { value: '', label: t('Nenhuma') },
              ...conditions.map((c) => ({ value: c, label: t(CONDITION_LABELS[c]) })),
              // A stored condition the current choices leave out stays visible to be changed.
              ...(values.condition && !conditions.includes(values.condition)
                ? [{ value: values.condition, label: t(CONDITION_LABELS[values.condition]) }]
                : []),
            ]}
          />
          {values.condition === 'gestante' && (
            <TextField
              label={t('Semana de gestação')}
              inputMode="numeric"
              value={values.pregnantWeek}
              error={errors.pregnantWeek}
              onChange={(e) => set('pregnantWeek', e.target.value)}
            />
          )}
          {values.condition === 'lactante' && (
            <>
              <TextField
                label={t('Semana de lactação')}
                inputMode="numeric"
                value={values.lactationWeek}
                error={errors.lactationWeek}
                onChange={(e) => set('lactationWeek', e.target.value)}
              />
              <TextField
                label={t('Nº de filhotes')}
                inputMode="numeric"
                value={values.litterSize}
                error={errors.litterSize}
                onChange={(e) => set('litterSize', e.target.value)}
              />
            </>
          )}
          <TextField
            label={editing ? t('Novo peso atual (kg)') : t('Peso atual (kg)')}
            inputMode="decimal"
            autoComplete="off"
            value={values.weight}
            error={errors.weight}
            placeholder={latest ? kgText(latest.weight_kg) : t('Ex.: 12,5')}
            hint={
              editing
                ? t(
                    'Preencha só se o peso mudou: entra no histórico com a data de hoje e os cálculos passam a usar este peso.',
                  ) +
                  (latest
                    ? ` ${t('Último peso: {k} kg.', { k: formatNumber(latest.weight_kg, 2) })}`
                    : '')
                : t('Entra no histórico de peso com a data de hoje.')
            }
            onChange={(e) => set('weight', e.target.value)}
          />
          <TextField
            label={t('ECC (1 a 9)')}
            inputMode="numeric"
            value={values.score}
            error={errors.score}
            placeholder={latest?.body_score ? String(latest.body_score) : t('Ex.: 7')}
            hint={
              editing
                ? t('Opcional; vai junto com o peso novo.')
                : t('Escore de condição corporal. Opcional; ajuda a sugerir o peso ideal.')
            }
            onChange={(e) => set('score', e.target.value)}
          />
          {species && (
            <div className="form-grid-wide">
              <Button
                small
                variant="ghost"
                aria-expanded={showFigures}
                onClick={() => setShowFigures((shown) => !shown)}
              >
                {showFigures ? t('Esconder as figuras do ECC') : t('Ver as figuras do ECC (1 a 9)')}
              </Button>
              {showFigures && (
                <ScoreBoard
                  species={species === 'gato' ? 'gato' : 'cao'}
                  score={/^[1-9]$/.test(values.score.trim()) ? Number(values.score.trim()) : null}
                  onScore={(score) => set('score', score === null ? '' : String(score))}
                  readOnly={false}
                />
              )}
            </div>
          )}
          <div className="field-stack">
            <TextField
              label={filhote ? t('Peso adulto esperado (kg)') : t('Peso ideal (kg)')}
              inputMode="decimal"
              autoComplete="off"
              value={filhote && values.unknownAdult ? '' : values.ideal}
              disabled={filhote && values.unknownAdult}
              placeholder={filhote && values.unknownAdult ? t('Não sei') : ''}
              error={errors.ideal}
              hint={
                filhote
                  ? values.unknownAdult
                    ? t('Sem o peso adulto, a energia sai pela tabela por idade e porte (FEDIAF).')
                    : (species === 'gato'
                        ? t(
                            'Fórmula de crescimento: 100 × P^0,67 × 6,7 × [e^(−0,189p) − 0,66], com P = peso atual e p = peso atual ÷ peso adulto.',
                          )
                        : t(
                            'Fórmula de crescimento: 130 × P^0,75 × 3,2 × [e^(−0,87p) − 0,1], com P = peso atual e p = peso atual ÷ peso adulto.',
                          )) +
                      (editing && latest
                        ? ` ${t('Peso atual: {k} kg.', { k: formatNumber(latest.weight_kg, 2) })}`
                        : '')
                  : undefined
              }
              onChange={(e) => set('ideal', e.target.value)}
            />
            {filhote && (
              <label className="check">
                <input
                  type="checkbox"
                  checked={values.unknownAdult}
                  onChange={(e) =>
                    setValues((v) => ({
                      ...v,
                      unknownAdult: e.target.checked,
                      ideal: e.target.checked ? '' : v.ideal,
                    }))
                  }
                />
                {t('Não sei o peso adulto')}
              </label>
            )}
          </div>
        </div>
        {species && (
          <div className="suggestions">
            <h3>{filhote ? t('Sugestão de peso adulto') : t('Sugestão de peso ideal')}</h3>
            {suggestions.length === 0 ? (
              <p className="muted">
                {filhote
                  ? t('Escolha a raça para receber uma sugestão de peso adulto.')
                  : editing
                    ? t(
                        'Registre o ECC junto com o peso na ficha do paciente para receber uma sugestão de peso ideal.',
                      )
                    : t('Informe o peso atual e o ECC para receber uma sugestão de peso ideal.')}
              </p>
            ) : (
              suggestions.map((s) => (
                <div key={s.label} className="suggestion">
                  <span>
                    <strong>{formatNumber(s.kg, 1)} kg</strong> · {s.label}
                  </span>
                  <Button
                    small
                    onClick={() =>
                      setValues((v) => ({
                        ...v,
                        ideal: formatNumber(Math.round(s.kg * 10) / 10, 1).replace(/\./g, ''),
                        unknownAdult: false,
                      }))
                    }
                  >
                    {t('Usar')}
                  </Button>
                </div>
              ))
            )}
          </div>
        )}
      </Card>

      <Card title={t('Tutor')}>
        <div className="form-grid">
          <SelectField
            label={t('Tutor')}
            value={values.tutor}
            onChange={(e) => set('tutor', e.target.value)}
            options={[
              { value: '', label: t('Sem tutor') },
              ...(editing ? [] : [{ value: NEW_TUTOR, label: t('+ Cadastrar novo tutor') }]),
              ...(tutors.data ?? []).map((tu) => ({ value: tu.id, label: tu.full_name })),
            ]}
          />
          {values.tutor === NEW_TUTOR && (
            <TutorContactFields
              labels="nested"
              value={{ name: values.tutorName, phone: values.tutorPhone, email: values.tutorEmail }}
              errors={{ name: errors.tutorName, email: errors.tutorEmail }}
              onChange={(field, text) => set(TUTOR_FIELD[field], text)}
            />
          )}
        </div>
      </Card>

      {species && (
        <Pathologies
          items={speciesGuidelines}
          myGroups={specialties.codes.length ? specialtyGroups(specialties.codes) : []}
          checked={values.diseases}
          onChange={(codes) => set('diseases', codes)}
        />
      )}

      <Card title={t('Restrições alimentares')}>
        <label className="field">
          <span className="field-label">{t('O paciente não pode comer')}</span>
          <textarea
            className="input"
            rows={2}
            value={values.restrictions}
            placeholder={t('Ex.: frango, trigo, leite')}
            aria-invalid={!!errors.restrictions || undefined}
            onChange={(e) => set('restrictions', e.target.value)}
          />
          {errors.restrictions ? (
            <span className="field-error">{errors.restrictions}</span>
          ) : (
            <span className="field-hint">
              {t(
                'Separe por vírgula. Ex.: frango, trigo, leite. O cardápio avisa em vermelho quando um alimento tiver uma dessas palavras no nome.',
              )}
            </span>
          )}
        </label>
      </Card>

      <Card title={t('Observações')}>
        <textarea
          className="input"
          rows={3}
          aria-label={t('Observações')}
          value={values.notes}
          placeholder={t('Histórico, alergias, preferências alimentares…')}
          onChange={(e) => set('notes', e.target.value)}
        />
      </Card>

      <div className="btn-row form-actions">
        <Button onClick={() => navigate(-1)}>{t('Cancelar')}</Button>
        <Button type="submit" variant="primary" disabled={busy}>
          {editing ? t('Salvar alterações') : t('Cadastrar paciente')}
        </Button>
      </div>
    </form>
  );
}

function Pathologies({
  items,
  myGroups,
  checked,
  onChange,
}: {
  items: Guideline[];
  myGroups: string[];
  checked: string[];
  onChange: (codes: string[]) => void;
}) {
  const groups: string[] = [];
  for (const g of items) if (!groups.includes(g.group)) groups.push(g.group);
  const ordered = [
    ...groups.filter((g) => myGroups.includes(g)),
    ...groups.filter((g) => !myGroups.includes(g)),
  ];
  const toggle = (code: string, on: boolean) =>
    onChange(on ? [...checked, code] : checked.filter((c) => c !== code));
  return (
    <Card title={t('Patologias')}>
      <p className="muted">
        {t(
          'Marque as patologias do paciente: a avaliação dos cardápios passa a usar as metas das diretrizes (fósforo, sódio, potássio…) e a distribuição calórica da fase.',
        )}
      </p>
      {items.length === 0 && <EmptyState>{t('Nenhuma patologia para esta espécie.')}</EmptyState>}
      <div className="pathology-groups">
        {ordered.map((group) => (
          <fieldset key={group} className="pathology-group">
            <legend>
              {group}
              {myGroups.includes(group) && (
                <span className="chip chip-accent">{t('sua especialidade')}</span>
              )}
            </legend>
            {items
              .filter((g) => g.group === group)
              .map((g) => (
                <label key={g.code} className="check">
                  <input
                    type="checkbox"
                    checked={checked.includes(g.code)}
                    onChange={(e) => toggle(g.code, e.target.checked)}
                  />
                  {g.name}
                  {g.registryOnly && (
                    <span
                      className="muted"
                      title={t(
                        'Ainda sem metas próprias: aguardando a diretriz do Prof. Tavro. A avaliação usa as exigências comuns.',
                      )}
                    >
                      {t(' · só registro')}
                    </span>
                  )}
                </label>
              ))}
          </fieldset>
        ))}
      </div>
    </Card>
  );
}
