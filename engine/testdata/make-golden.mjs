// Writes golden.json, the reference cases of the calculation engine, run by the
// native runner, the WebAssembly runner and the browser test. Expected figures
// are computed here with JavaScript's own arithmetic (the interface's
// reference), independently of the engine; texts are written out by hand.
// Edit the cases here, then run: node engine/testdata/make-golden.mjs
import { writeFileSync } from 'node:fs';
const cases = [];
const ok = (name, call, args, result, note) =>
  cases.push({ name, call, args, ok: result, ...(note ? { note } : {}) });
const err = (name, call, args, message, kind = 'CalculationInputError') =>
  cases.push({ name, call, args, error: { kind, message } });
const dog = (kg, extra = {}) => ({
  id: 'p1',
  species: 'cao',
  lifeStage: 'adulto',
  currentWeightKg: kg,
  ...extra,
});
const cat = (kg, extra = {}) => ({
  id: 'p1',
  species: 'gato',
  lifeStage: 'adulto',
  currentWeightKg: kg,
  ...extra,
});
const pup = (p) => ({ ...p, lifeStage: 'filhote' });
const ner = (w) => 70 * Math.pow(w, 0.75);
const posMsg = (label, v) => `${label} deve ser um número maior que zero (recebido: ${v}).`;
// Energy result with NER on weightUsed.
const res = (w, mk, src, extra = {}) => ({
  patientId: 'p1',
  weightBasis: extra.weightBasis ?? 'atual',
  weightUsedKg: w,
  restingKcal: ner(w),
  factor: extra.factor ?? mk / ner(w),
  factorSource: src,
  factorValidated: false,
  maintenanceKcal: mk,
  ...(extra.old ? { energyFactor: extra.old[0], exponent: extra.old[1] } : {}),
});
const tableRes = (w, f, src, basis = 'atual') => ({
  patientId: 'p1',
  weightBasis: basis,
  weightUsedKg: w,
  restingKcal: ner(w),
  factor: f,
  factorSource: src,
  factorValidated: false,
  maintenanceKcal: ner(w) * f,
});

// ---------------- patient clinical profile ----------------
const patient = (extra = {}) => ({ id: 'p1', species: 'cao', lifeStage: 'filhote', ...extra });
ok(
  'buildProfile: no weight record gives no profile',
  'buildProfile',
  { patient: patient({ birthDate: '2024-03-31' }), today: '2024-04-30' },
  null,
);
ok(
  'buildProfile: a filhote born 2024-03-31 is 0 months and 30 days old on 2024-04-30',
  'buildProfile',
  {
    patient: patient({ birthDate: '2024-03-31', idealWeightKg: 30, breedSize: 'grande' }),
    latestWeightKg: 0.9,
    today: '2024-04-30',
  },
  {
    id: 'p1',
    species: 'cao',
    lifeStage: 'filhote',
    currentWeightKg: 0.9,
    ageMonths: 0,
    ageDays: 30,
    idealWeightKg: 30,
    breedSize: 'grande',
  },
);
ok(
  'buildProfile: an adulto born 20 days ago has months but no days',
  'buildProfile',
  {
    patient: patient({ lifeStage: 'adulto', birthDate: '2024-04-10' }),
    latestWeightKg: 5,
    today: '2024-04-30',
  },
  { id: 'p1', species: 'cao', lifeStage: 'adulto', currentWeightKg: 5, ageMonths: 0 },
);
ok(
  'buildProfile: a birth date after today gives no age',
  'buildProfile',
  { patient: patient({ birthDate: '2024-05-01' }), latestWeightKg: 2, today: '2024-04-30' },
  { id: 'p1', species: 'cao', lifeStage: 'filhote', currentWeightKg: 2 },
);
ok(
  'buildProfile: an impossible birth date gives no age',
  'buildProfile',
  { patient: patient({ birthDate: '2024-02-30' }), latestWeightKg: 2, today: '2024-04-30' },
  { id: 'p1', species: 'cao', lifeStage: 'filhote', currentWeightKg: 2 },
);
ok(
  'buildProfile: weeks and litter are kept only with their condition',
  'buildProfile',
  {
    patient: {
      id: 'p1',
      species: 'cao',
      lifeStage: 'adulto',
      condition: 'castrado',
      pregnantWeek: 3,
      lactationWeek: 2,
      litterSize: 4,
      activityFactor: 110,
    },
    latestWeightKg: 12,
    today: '2024-04-30',
  },
  {
    id: 'p1',
    species: 'cao',
    lifeStage: 'adulto',
    currentWeightKg: 12,
    condition: 'castrado',
    activityFactor: 110,
  },
);
ok(
  'buildProfile: a lactating bitch keeps week and litter',
  'buildProfile',
  {
    patient: {
      id: 'p1',
      species: 'cao',
      lifeStage: 'adulto',
      condition: 'lactante',
      pregnantWeek: 3,
      lactationWeek: 2,
      litterSize: 6,
    },
    latestWeightKg: 20,
    today: '2024-04-30',
  },
  {
    id: 'p1',
    species: 'cao',
    lifeStage: 'adulto',
    currentWeightKg: 20,
    condition: 'lactante',
    lactationWeek: 2,
    litterSize: 6,
  },
);
ok(
  'buildProfile: a pregnant bitch keeps her week; the empty condition choice is none',
  'buildProfile',
  {
    patient: {
      id: 'p1',
      species: 'cao',
      lifeStage: 'adulto',
      condition: 'gestante',
      pregnantWeek: 5,
      breedSize: '',
    },
    latestWeightKg: 20,
    today: '2024-04-30',
  },
  {
    id: 'p1',
    species: 'cao',
    lifeStage: 'adulto',
    currentWeightKg: 20,
    condition: 'gestante',
    pregnantWeek: 5,
  },
);
ok(
  'buildProfile: stand-by profile without a weight record',
  'buildProfile',
  {
    patient: patient({ species: 'gato', birthDate: '2024-01-01', idealWeightKg: 4 }),
    today: '2024-04-30',
    standBy: true,
  },
  { id: 'p1', species: 'gato', lifeStage: 'filhote', currentWeightKg: 1 },
);

err(
  'positiveNumberCheck: zero',
  'positiveNumberCheck',
  { value: 0, label: 'Peso' },
  posMsg('Peso', '0'),
);
err(
  'positiveNumberCheck: negative',
  'positiveNumberCheck',
  { value: -2, label: 'Fator' },
  posMsg('Fator', '-2'),
);
err(
  'positiveNumberCheck: minus zero reads 0',
  'positiveNumberCheck',
  { value: -0.0, label: 'Peso' },
  posMsg('Peso', '0'),
);
err(
  'positiveNumberCheck: NaN',
  'positiveNumberCheck',
  { value: 'NaN', label: 'Peso' },
  posMsg('Peso', 'NaN'),
);
err(
  'positiveNumberCheck: Infinity is not finite',
  'positiveNumberCheck',
  { value: 'Infinity', label: 'Peso' },
  posMsg('Peso', 'Infinity'),
);
err(
  'positiveNumberCheck: absent reads undefined',
  'positiveNumberCheck',
  { label: 'Peso' },
  posMsg('Peso', 'undefined'),
);
err(
  'positiveNumberCheck: decimal in plain notation with a point',
  'positiveNumberCheck',
  { value: -0.0000001, label: 'Peso' },
  posMsg('Peso', '-1e-7'),
);
ok(
  'positiveNumberCheck: a positive number passes',
  'positiveNumberCheck',
  { value: 2.5, label: 'Peso' },
  2.5,
);

err(
  'weightByBasis: ideal without ideal weight',
  'weightByBasis',
  { profile: dog(10), basis: 'ideal' },
  'Peso ideal não informado para este paciente.',
);
err(
  'weightByBasis: ideal of zero',
  'weightByBasis',
  { profile: dog(0, { idealWeightKg: 0 }), basis: 'ideal' },
  posMsg('Peso ideal', '0'),
);
err(
  'weightByBasis: current weight of zero',
  'weightByBasis',
  { profile: dog(0), basis: 'atual' },
  posMsg('Peso atual', '0'),
);
ok(
  'weightByBasis: ideal',
  'weightByBasis',
  { profile: dog(10, { idealWeightKg: 8 }), basis: 'ideal' },
  8,
);
ok(
  'weightByBasis: current',
  'weightByBasis',
  { profile: dog(10, { idealWeightKg: 8 }), basis: 'atual' },
  10,
);

ok(
  'wholeMonthsOfAge: day of month not reached yet',
  'wholeMonthsOfAge',
  { birthDate: '2024-03-31', today: '2024-04-30' },
  0,
);
ok(
  'wholeMonthsOfAge: one year',
  'wholeMonthsOfAge',
  { birthDate: '2023-04-30', today: '2024-04-30' },
  12,
);
ok(
  'wholeMonthsOfAge: future birth date',
  'wholeMonthsOfAge',
  { birthDate: '2024-05-01', today: '2024-04-30' },
  null,
);
ok('wholeMonthsOfAge: no birth date', 'wholeMonthsOfAge', { today: '2024-04-30' }, null);
ok(
  'wholeDaysOfAge: 30 days',
  'wholeDaysOfAge',
  { birthDate: '2024-03-31', today: '2024-04-30' },
  30,
);
ok(
  'wholeDaysOfAge: across a leap day',
  'wholeDaysOfAge',
  { birthDate: '2024-02-28', today: '2024-03-01' },
  2,
);
ok(
  'wholeDaysOfAge: future birth date',
  'wholeDaysOfAge',
  { birthDate: '2024-05-01', today: '2024-04-30' },
  null,
);
ok(
  'suggestLifeStage: 11 months is filhote',
  'suggestLifeStage',
  { birthDate: '2023-05-01', today: '2024-04-30' },
  'filhote',
);
ok(
  'suggestLifeStage: 12 months is adulto',
  'suggestLifeStage',
  { birthDate: '2023-04-30', today: '2024-04-30' },
  'adulto',
);
ok(
  'suggestLifeStage: unknown age suggests nothing',
  'suggestLifeStage',
  { birthDate: '2024-05-01', today: '2024-04-30' },
  null,
);

ok(
  'weightPlausibility: cat 4300 kg reads as grams',
  'weightPlausibility',
  { species: 'gato', weightKg: 4300 },
  { max: 20, asGramsKg: 4.3 },
);
ok(
  'weightPlausibility: cat 25 kg above the maximum',
  'weightPlausibility',
  { species: 'gato', weightKg: 25 },
  { max: 20 },
);
ok(
  'weightPlausibility: cat 20 kg is plausible',
  'weightPlausibility',
  { species: 'gato', weightKg: 20 },
  null,
);
ok(
  'weightPlausibility: dog 120 kg is plausible',
  'weightPlausibility',
  { species: 'cao', weightKg: 120 },
  null,
);
ok(
  'weightPlausibility: dog 30000 kg reads as 30 kg',
  'weightPlausibility',
  { species: 'cao', weightKg: 30000 },
  { max: 120, asGramsKg: 30 },
);
ok(
  'weightPlausibility: dog 150 kg reads as 0.15 kg (0.05 < 0.15 <= 120)',
  'weightPlausibility',
  { species: 'cao', weightKg: 150 },
  { max: 120, asGramsKg: 0.15 },
);
ok(
  'weightPlausibility: dog 200000 kg has no grams hint',
  'weightPlausibility',
  { species: 'cao', weightKg: 200000 },
  { max: 120 },
);
ok(
  'weightPlausibility: cat 50 kg, 0.05 as grams is not above 0.05',
  'weightPlausibility',
  { species: 'gato', weightKg: 50 },
  { max: 20 },
);
ok(
  'weightPlausibility: cat 51 kg reads as 0.051 kg',
  'weightPlausibility',
  { species: 'gato', weightKg: 51 },
  { max: 20, asGramsKg: 0.051 },
);

ok('commaNumber: 3.25', 'commaNumber', { value: 3.25 }, '3,25');
ok('commaNumber: 0.75', 'commaNumber', { value: 0.75 }, '0,75');
ok('commaNumber: 95', 'commaNumber', { value: 95 }, '95');
ok('commaNumber: shortest round trip', 'commaNumber', { value: 0.1 + 0.2 }, '0,30000000000000004');
ok('commaNumber: exponent form', 'commaNumber', { value: 1e-7 }, '1e-7');

err(
  'patient identity: a menu of another patient',
  'internal.requireMenuOfPatient',
  { menuPatientId: 'm9', patientId: 'p1' },
  'Cardápio do paciente m9 usado no cálculo do paciente p1',
  'PatientMismatchError',
);
ok(
  'patient identity: a menu of the same patient',
  'internal.requireMenuOfPatient',
  { menuPatientId: 'p1', patientId: 'p1' },
  null,
);

// ---------------- energy ----------------
ok('restingEnergy: 10 kg', 'restingEnergy', { weightKg: 10 }, ner(10), '393.6');
err('restingEnergy: zero weight', 'restingEnergy', { weightKg: 0 }, posMsg('Peso', '0'));
err('restingEnergy: NaN weight', 'restingEnergy', { weightKg: 'NaN' }, posMsg('Peso', 'NaN'));

// Step 1: neonatal dog.
ok(
  'energy step 1: neonatal dog 3 days, 0.4 kg',
  'energyRequirement',
  { profile: pup(dog(0.4, { ageMonths: 0, ageDays: 3 })) },
  res(
    0.4,
    (52 + 60) / 2,
    'Neonato, 0–7 dias: 130 a 150 kcal/kg/dia (aula Filhotes, Prof. Tavro; meta no meio da faixa)',
  ),
  '56 kcal',
);
ok(
  'energy step 1: neonatal dog 27 days, single value band',
  'energyRequirement',
  { profile: pup(dog(1.2, { ageMonths: 0, ageDays: 27 })) },
  res(
    1.2,
    (200 * 1.2 + 200 * 1.2) / 2,
    'Neonato, 22–27 dias: 200 kcal/kg/dia (aula Filhotes, Prof. Tavro; meta no meio da faixa)',
  ),
);
ok(
  'energy step 1: an obese neonate is still a neonate',
  'energyRequirement',
  { profile: pup(dog(0.5, { ageMonths: 0, ageDays: 10, condition: 'obeso', idealWeightKg: 30 })) },
  res(
    0.5,
    (150 * 0.5 + 180 * 0.5) / 2,
    'Neonato, 8–14 dias: 150 a 180 kcal/kg/dia (aula Filhotes, Prof. Tavro; meta no meio da faixa)',
  ),
);
err(
  'energy step 1: neonate with a current weight of zero',
  'energyRequirement',
  { profile: pup(dog(0, { ageMonths: 0, ageDays: 3 })) },
  posMsg('Peso atual', '0'),
);
// Step 2: gestation.
ok(
  'energy step 2: pregnant bitch 20 kg, week 4',
  'energyRequirement',
  { profile: dog(20, { condition: 'gestante', pregnantWeek: 4 }) },
  res(
    20,
    130 * Math.pow(20, 0.75),
    'Gestação, semana 4 (primeiras 4 semanas): 130 × P^0,75 (Prof. Tavro)',
  ),
  '1229.5',
);
ok(
  'energy step 2: pregnant bitch 20 kg, week 5',
  'energyRequirement',
  { profile: dog(20, { condition: 'gestante', pregnantWeek: 5 }) },
  res(
    20,
    130 * Math.pow(20, 0.75) + 26 * 20,
    'Gestação, semana 5 (últimas 5 semanas): 130 × P^0,75 + 26 × P (Prof. Tavro)',
  ),
  '1229.5 + 520',
);
err(
  'energy step 2: week of gestation not an integer',
  'energyRequirement',
  { profile: dog(20, { condition: 'gestante', pregnantWeek: 2.5 }) },
  'Informe a semana de gestação (1 ou mais).',
);
err(
  'energy step 2: week of gestation zero',
  'energyRequirement',
  { profile: dog(20, { condition: 'gestante', pregnantWeek: 0 }) },
  'Informe a semana de gestação (1 ou mais).',
);
ok(
  'energy step 2 not taken: pregnant bitch without week uses the old system 130',
  'energyRequirement',
  { profile: dog(20, { condition: 'gestante' }) },
  res(20, 130 * Math.pow(20, 0.75), 'Cão (gestante): 130 × peso^0,75 (sistema antigo)', {
    old: [130, 0.75],
  }),
);
ok(
  'energy step 2 not taken: a pregnant cat has no week formula (old system 140)',
  'energyRequirement',
  { profile: cat(4, { condition: 'gestante', pregnantWeek: 5 }) },
  res(4, 140 * Math.pow(4, 0.67), 'Gato (gestante): 140 × peso^0,67 (sistema antigo)', {
    old: [140, 0.67],
  }),
);
// Step 3: exotic cat.
ok(
  'energy step 3: exotic cat 2 years old',
  'energyRequirement',
  { profile: cat(7, { condition: 'exotico', ageMonths: 24 }) },
  res(
    7,
    1.3 * 100 * Math.pow(7, 0.67),
    'Gato exótico (Maine Coon), 6 meses a 4 anos: 1,3 × 100 × P^0,67',
  ),
);
ok(
  'energy step 3: exotic adult cat of 6 whole months is in the formula range',
  'energyRequirement',
  { profile: cat(4, { condition: 'exotico', ageMonths: 6 }) },
  res(
    4,
    1.3 * 100 * Math.pow(4, 0.67),
    'Gato exótico (Maine Coon), 6 meses a 4 anos: 1,3 × 100 × P^0,67',
  ),
);
ok(
  'energy step 3: exotic kitten on day 183',
  'energyRequirement',
  { profile: pup(cat(3, { condition: 'exotico', ageMonths: 6, ageDays: 183 })) },
  res(
    3,
    1.3 * 100 * Math.pow(3, 0.67),
    'Gato exótico (Maine Coon), 6 meses a 4 anos: 1,3 × 100 × P^0,67',
  ),
);
ok(
  'energy step 3 not taken: exotic cat 5 years old uses the old system',
  'energyRequirement',
  { profile: cat(7, { condition: 'exotico', ageMonths: 60 }) },
  res(7, 100 * Math.pow(7, 0.67), 'Gato exótico: 100 × peso^0,67 (sistema antigo)', {
    old: [100, 0.67],
  }),
);
ok(
  'energy step 3 not taken: exotic kitten on day 182 grows',
  'energyRequirement',
  { profile: pup(cat(3, { condition: 'exotico', ageMonths: 5, ageDays: 182 })) },
  res(
    3,
    1.5 * 100 * Math.pow(3, 0.67),
    'Crescimento sem peso adulto (20 semanas): 1,5 × 100 × P^0,67',
  ),
);
// Step 4: growth.
{
  const P = 12,
    A = 30,
    p = P / A;
  ok(
    'energy step 4: dog growth with expected adult weight',
    'energyRequirement',
    { profile: pup(dog(P, { ageMonths: 4, ageDays: 130, idealWeightKg: A })) },
    res(
      P,
      130 * Math.pow(P, 0.75) * 3.2 * (Math.exp(-0.87 * p) - 0.1),
      'Crescimento com peso adulto: 130 × P^0,75 × 3,2 × [e^(−0,87p) − 0,1]; P = 12 kg (peso atual), p = 12 ÷ 30 kg (adulto) = 0,4',
    ),
  );
}
{
  const P = 1.234,
    A = 4.5,
    p = P / A;
  ok(
    'energy step 4: cat growth with expected adult weight, P and p rounded to hundredths',
    'energyRequirement',
    { profile: pup(cat(P, { ageMonths: 3, ageDays: 100, idealWeightKg: A })) },
    res(
      P,
      100 * Math.pow(P, 0.67) * 6.7 * (Math.exp(-0.189 * p) - 0.66),
      'Crescimento com peso adulto: 100 × P^0,67 × 6,7 × [e^(−0,189p) − 0,66]; P = 1,23 kg (peso atual), p = 1,23 ÷ 4,5 kg (adulto) = 0,27',
    ),
  );
}
{
  const P = 12,
    A = 10,
    p = P / A;
  ok(
    'energy step 4: current weight exactly 1.2 times the adult weight is accepted',
    'energyRequirement',
    { profile: pup(dog(P, { ageMonths: 10, ageDays: 300, idealWeightKg: A })) },
    res(
      P,
      130 * Math.pow(P, 0.75) * 3.2 * (Math.exp(-0.87 * p) - 0.1),
      'Crescimento com peso adulto: 130 × P^0,75 × 3,2 × [e^(−0,87p) − 0,1]; P = 12 kg (peso atual), p = 12 ÷ 10 kg (adulto) = 1,2',
    ),
  );
}
err(
  'energy step 4: current weight above 1.2 times the adult weight',
  'energyRequirement',
  { profile: pup(dog(13, { ageMonths: 10, ageDays: 300, idealWeightKg: 10 })) },
  'O peso adulto esperado está menor que o peso atual. Confira o cadastro.',
);
err(
  'energy step 4: expected adult weight of zero',
  'energyRequirement',
  { profile: pup(dog(5, { ageMonths: 3, ageDays: 90, idealWeightKg: 0 })) },
  posMsg('Peso adulto esperado', '0'),
);
ok(
  'energy step 4: dog 56 days, no adult weight, size not recorded',
  'energyRequirement',
  { profile: pup(dog(4, { ageMonths: 1, ageDays: 56 })) },
  res(
    4,
    2 * 130 * Math.pow(4, 0.75),
    'Crescimento sem peso adulto (porte não informado: tabela de pequeno/médio): 2 × 130 × P^0,75 (FEDIAF 2014)',
  ),
);
ok(
  'energy step 4: small dog of 100 days (3.29 months)',
  'energyRequirement',
  { profile: pup(dog(3, { ageMonths: 3, ageDays: 100, breedSize: 'pequena' })) },
  res(
    3,
    1.6 * 130 * Math.pow(3, 0.75),
    'Crescimento sem peso adulto (porte pequeno/médio): 1,6 × 130 × P^0,75 (FEDIAF 2014)',
  ),
);
ok(
  'energy step 4: large dog of 13 months still grows',
  'energyRequirement',
  { profile: pup(dog(30, { ageMonths: 13, ageDays: 396, breedSize: 'grande' })) },
  res(
    30,
    1.2 * 130 * Math.pow(30, 0.75),
    'Crescimento sem peso adulto (porte grande/gigante): 1,2 × 130 × P^0,75 (FEDIAF 2014)',
  ),
);
ok(
  'energy step 4: kitten of 20 days',
  'energyRequirement',
  { profile: pup(cat(0.3, { ageMonths: 0, ageDays: 20 })) },
  res(
    0.3,
    3 * 100 * Math.pow(0.3, 0.67),
    'Crescimento sem peso adulto (recém-nascido): 3 × 100 × P^0,67',
  ),
);
ok(
  'energy step 4: kitten of 364 days',
  'energyRequirement',
  { profile: pup(cat(4, { ageMonths: 11, ageDays: 364 })) },
  res(
    4,
    1.2 * 100 * Math.pow(4, 0.67),
    'Crescimento sem peso adulto (6 meses a 1 ano): 1,2 × 100 × P^0,67',
  ),
);
// Step 5: obese cat.
ok(
  'energy step 5: obese cat 6 kg, ideal 4 kg: target is the 20 % floor',
  'energyRequirement',
  { profile: cat(6, { condition: 'obeso', idealWeightKg: 4 }) },
  res(
    6,
    130 * Math.pow(0.8 * 6, 0.4),
    'Gato obeso: 130 × (peso meta)^0,40, peso meta 4,8 kg (perda de até 20% do peso atual)',
  ),
  '243.5 kcal, factor 0.907',
);
ok(
  'energy step 5: obese cat with an ideal weight above the floor',
  'energyRequirement',
  { profile: cat(6, { condition: 'obeso', idealWeightKg: 5.5 }) },
  res(
    6,
    130 * Math.pow(5.5, 0.4),
    'Gato obeso: 130 × (peso meta)^0,40, peso meta 5,5 kg (perda de até 20% do peso atual)',
  ),
);
ok(
  'energy step 5: obese cat without ideal weight',
  'energyRequirement',
  { profile: cat(5.37, { condition: 'obeso' }) },
  res(
    5.37,
    130 * Math.pow(0.8 * 5.37, 0.4),
    'Gato obeso: 130 × (peso meta)^0,40, peso meta 4,3 kg (perda de até 20% do peso atual)',
  ),
);
ok(
  'regression: an obese kitten without age never targets its expected adult weight',
  'energyRequirement',
  { profile: pup(cat(2, { condition: 'obeso', idealWeightKg: 5 })) },
  res(
    2,
    130 * Math.pow(0.8 * 2, 0.4),
    'Gato obeso: 130 × (peso meta)^0,40, peso meta 1,6 kg (perda de até 20% do peso atual)',
  ),
);
// Step 6a: lactation.
ok(
  'energy step 6a: lactating bitch 20 kg, 6 puppies, week 2, activity factor 140',
  'energyRequirement',
  {
    profile: dog(20, {
      condition: 'lactante',
      lactationWeek: 2,
      litterSize: 6,
      activityFactor: 140,
    }),
  },
  res(
    20,
    140 * Math.pow(20, 0.75) + 20 * (24 * 4 + 12 * 2) * 0.95,
    'Lactação, NRC 2006: 140 × P^0,75 + P × (24 × 4 + 12 × 2) × 0,95 (semana 2)',
  ),
  '3604.0',
);
ok(
  'energy step 6a: activity factor 150 is outside 130-145, k = 130',
  'energyRequirement',
  {
    profile: dog(20, {
      condition: 'lactante',
      lactationWeek: 2,
      litterSize: 6,
      activityFactor: 150,
    }),
  },
  res(
    20,
    130 * Math.pow(20, 0.75) + 20 * (24 * 4 + 12 * 2) * 0.95,
    'Lactação, NRC 2006: 130 × P^0,75 + P × (24 × 4 + 12 × 2) × 0,95 (semana 2)',
  ),
);
ok(
  'energy step 6a: week 9 uses the last week factor, 3 puppies',
  'energyRequirement',
  { profile: dog(20, { condition: 'lactante', lactationWeek: 9, litterSize: 3 }) },
  res(
    20,
    130 * Math.pow(20, 0.75) + 20 * (24 * 3 + 12 * 0) * 1.2,
    'Lactação, NRC 2006: 130 × P^0,75 + P × (24 × 3) × 1,2 (semana 9)',
  ),
);
ok(
  'energy step 6a: lactating queen, 2 kittens, week 8',
  'energyRequirement',
  { profile: cat(4, { condition: 'lactante', lactationWeek: 8, litterSize: 2 }) },
  res(
    4,
    100 * Math.pow(4, 0.67) + 4 * 18 * 0.8,
    'Lactação, NRC 2006: 100 × P^0,67 + P × 18 × 0,8 (semana 8, 2 filhotes)',
  ),
);
ok(
  'energy step 6a: lactating queen, 1 kitten',
  'energyRequirement',
  { profile: cat(4, { condition: 'lactante', lactationWeek: 1, litterSize: 1 }) },
  res(
    4,
    100 * Math.pow(4, 0.67) + 4 * 18 * 0.9,
    'Lactação, NRC 2006: 100 × P^0,67 + P × 18 × 0,9 (semana 1, 1 filhote)',
  ),
);
ok(
  'energy step 6a: lactating queen, 5 kittens',
  'energyRequirement',
  { profile: cat(4, { condition: 'lactante', lactationWeek: 3, litterSize: 5 }) },
  res(
    4,
    100 * Math.pow(4, 0.67) + 4 * 70 * 1.2,
    'Lactação, NRC 2006: 100 × P^0,67 + P × 70 × 1,2 (semana 3, 5 filhotes)',
  ),
);
err(
  'energy step 6a: week of lactation zero',
  'energyRequirement',
  { profile: dog(20, { condition: 'lactante', lactationWeek: 0, litterSize: 6 }) },
  'Informe a semana de lactação (1 ou mais).',
);
err(
  'energy step 6a: litter not an integer',
  'energyRequirement',
  { profile: dog(20, { condition: 'lactante', lactationWeek: 2, litterSize: 1.5 }) },
  'Informe o número de filhotes (1 ou mais).',
);
// Step 6b: old system.
ok(
  'energy step 6b: adult dog 10 kg',
  'energyRequirement',
  { profile: dog(10) },
  res(10, 95 * Math.pow(10, 0.75), 'Cão adulto: 95 × peso^0,75 (sistema antigo)', {
    old: [95, 0.75],
  }),
  '534.2 kcal, NER 393.6, factor 1.357',
);
ok(
  'energy step 6b: adult dog with activity factor 110',
  'energyRequirement',
  { profile: dog(10, { activityFactor: 110 }) },
  res(10, 110 * Math.pow(10, 0.75), 'Cão adulto: fator de atividade do cadastro 110 × peso^0,75', {
    old: [110, 0.75],
  }),
);
ok(
  'energy step 6b: an activity factor of 0 counts as not recorded',
  'energyRequirement',
  { profile: dog(10, { activityFactor: 0 }) },
  res(10, 95 * Math.pow(10, 0.75), 'Cão adulto: 95 × peso^0,75 (sistema antigo)', {
    old: [95, 0.75],
  }),
);
err(
  'energy step 6b: negative activity factor',
  'energyRequirement',
  { profile: dog(10, { activityFactor: -5 }) },
  posMsg('Fator energia', '-5'),
);
err(
  'energy step 6b: obese dog without ideal weight',
  'energyRequirement',
  { profile: dog(10, { condition: 'obeso' }) },
  'Peso ideal não informado para este paciente.',
);
ok(
  'energy step 6b: obese dog with ideal 8 kg',
  'energyRequirement',
  { profile: dog(10, { condition: 'obeso', idealWeightKg: 8 }) },
  res(8, 70 * Math.pow(8, 0.75), 'Cão obeso: 70 × peso ideal^0,75 (sistema antigo)', {
    old: [70, 0.75],
    weightBasis: 'ideal',
  }),
  '333.0',
);
ok(
  'energy step 6b: obese dog with activity factor',
  'energyRequirement',
  { profile: dog(10, { condition: 'obeso', idealWeightKg: 8, activityFactor: 80.5 }) },
  res(
    8,
    80.5 * Math.pow(8, 0.75),
    'Cão obeso: fator de atividade do cadastro 80,5 × peso ideal^0,75',
    { old: [80.5, 0.75], weightBasis: 'ideal' },
  ),
);
ok(
  'energy step 6b: castrated cat',
  'energyRequirement',
  { profile: cat(4, { condition: 'castrado' }) },
  res(4, 55 * Math.pow(4, 0.67), 'Gato castrado: 55 × peso^0,67 (sistema antigo)', {
    old: [55, 0.67],
  }),
);
ok(
  'energy step 6b: castrated dog',
  'energyRequirement',
  { profile: dog(10, { condition: 'castrado' }) },
  res(10, 95 * Math.pow(10, 0.75), 'Cão: 95 × peso^0,75 (sistema antigo)', { old: [95, 0.75] }),
);
ok(
  'energy step 6b: adult cat',
  'energyRequirement',
  { profile: cat(4) },
  res(4, 100 * Math.pow(4, 0.67), 'Gato adulto: 100 × peso^0,67 (sistema antigo)', {
    old: [100, 0.67],
  }),
);
ok(
  'energy step 6b: lactating bitch without week or litter',
  'energyRequirement',
  { profile: dog(20, { condition: 'lactante', lactationWeek: 2, activityFactor: 140 }) },
  res(
    20,
    130 * Math.pow(20, 0.75),
    'Cão (lactante): 130 × peso^0,75 (sistema antigo) Informe a semana de lactação e o número de filhotes no cadastro para o cálculo completo.',
    { old: [130, 0.75] },
  ),
);
err(
  'energy step 6b: adult dog with a current weight of zero',
  'energyRequirement',
  { profile: dog(0) },
  posMsg('Peso atual', '0'),
);
// Step 7.
ok(
  'energy step 7a: dog 30 days old is weaning (NER × 3.25)',
  'energyRequirement',
  { profile: pup(dog(2, { ageMonths: 0, ageDays: 30 })) },
  tableRes(
    2,
    3.25,
    'Desmame, 4 a 8 semanas (aula Filhotes, Prof. Tavro: 3 a 3,5 × NER; usado o meio da faixa)',
  ),
);
ok(
  'energy step 7a: dog 13 months, size media, past the growth table (NER × 2.0)',
  'energyRequirement',
  { profile: pup(dog(20, { ageMonths: 13, ageDays: 396, breedSize: 'media' })) },
  tableRes(20, 2.0, 'Literatura clínica (NER × 2,0)'),
);
ok(
  'energy step 7a: puppy with months but no days, under 4 months (NER × 3.0)',
  'energyRequirement',
  { profile: pup(dog(3, { ageMonths: 2 })) },
  tableRes(3, 3.0, 'Literatura clínica (NER × 3,0)'),
);
ok(
  'energy step 7a: kitten past a year without adult weight (NER × 2.5)',
  'energyRequirement',
  { profile: pup(cat(4, { ageMonths: 13, ageDays: 400 })) },
  tableRes(4, 2.5, 'Literatura clínica (NER × 2,5)'),
);
ok(
  'energy step 7a: exotic kitten of 4 years or more without days (NER × 1.4)',
  'energyRequirement',
  { profile: pup(cat(7, { condition: 'exotico', ageMonths: 50 })) },
  tableRes(7, 1.4, 'Literatura clínica (NER × 1,4)'),
);
ok(
  'energy step 7a: pregnant puppy without week (NER × 3.0)',
  'energyRequirement',
  { profile: pup(dog(15, { condition: 'gestante', ageMonths: 11, ageDays: 340 })) },
  tableRes(15, 3.0, 'Terço final da gestação (NER × 3,0)'),
);
ok(
  'energy step 7a: pregnant kitten (NER × 2.0)',
  'energyRequirement',
  { profile: pup(cat(3, { condition: 'gestante', ageMonths: 11, ageDays: 340 })) },
  tableRes(3, 2.0, 'Gestação (NER × 2,0)'),
);
ok(
  'energy step 7a: a castrated puppy is keyed by age',
  'energyRequirement',
  { profile: pup(dog(2, { condition: 'castrado', ageMonths: 1, ageDays: 40 })) },
  tableRes(
    2,
    3.25,
    'Desmame, 4 a 8 semanas (aula Filhotes, Prof. Tavro: 3 a 3,5 × NER; usado o meio da faixa)',
  ),
);
ok(
  'regression: an obese puppy is fed by its age, not by its expected adult weight',
  'energyRequirement',
  { profile: pup(dog(3, { condition: 'obeso', idealWeightKg: 30, ageMonths: 1, ageDays: 40 })) },
  tableRes(
    3,
    3.25,
    'Desmame, 4 a 8 semanas (aula Filhotes, Prof. Tavro: 3 a 3,5 × NER; usado o meio da faixa)',
  ),
  'about 519 kcal, not 897',
);
ok(
  'regression: an obese puppy past the growth table without adult weight is keyed by age',
  'energyRequirement',
  {
    profile: pup(dog(25, { condition: 'obeso', ageMonths: 13, ageDays: 396, breedSize: 'media' })),
  },
  tableRes(25, 2.0, 'Literatura clínica (NER × 2,0)'),
);
err(
  'regression: an obese puppy without age asks for the factor',
  'energyRequirement',
  { profile: pup(dog(3, { condition: 'obeso', idealWeightKg: 30 })) },
  'Esta situação não tem fator padrão (exótico ou filhote sem idade). Informe o fator energético.',
);
ok(
  'energy step 7b: lactating puppy-stage patient with week and litter',
  'energyRequirement',
  {
    profile: pup(
      dog(15, {
        condition: 'lactante',
        lactationWeek: 1,
        litterSize: 4,
        ageMonths: 11,
        ageDays: 340,
      }),
    ),
  },
  res(
    15,
    130 * Math.pow(15, 0.75) + 15 * (24 * 4) * 0.75,
    'Lactação, NRC 2006: 130 × P^0,75 + P × (24 × 4) × 0,75 (semana 1)',
  ),
);
err(
  'energy step 7c: lactating puppy-stage patient without week or litter',
  'energyRequirement',
  {
    profile: pup(dog(15, { condition: 'lactante', lactationWeek: 1, ageMonths: 11, ageDays: 340 })),
  },
  'Para lactantes, informe a semana de lactação e o número de filhotes no cadastro (ou o fator energético).',
);
err(
  'energy step 7c: exotic dog puppy',
  'energyRequirement',
  { profile: pup(dog(5, { condition: 'exotico', ageMonths: 4, ageDays: 130 })) },
  'Esta situação não tem fator padrão (exótico ou filhote sem idade). Informe o fator energético.',
);
err(
  'energy step 7c: puppy without age',
  'energyRequirement',
  { profile: pup(dog(5)) },
  'Esta situação não tem fator padrão (exótico ou filhote sem idade). Informe o fator energético.',
);

// Single formulas called on their own (their guards cannot trigger through the decision order).
err(
  'gestation formula: only for pregnant bitches',
  'internal.gestationFormula',
  { profile: cat(4, { condition: 'gestante', pregnantWeek: 3 }) },
  'Fórmula de gestação só para cadelas gestantes.',
);
err(
  'lactation formula: only for lactating patients',
  'internal.lactationFormula',
  { profile: dog(20) },
  'Cálculo de lactação só para lactantes.',
);
ok(
  'lactation formula: carries the week factor',
  'internal.lactationFormula',
  { profile: dog(20, { condition: 'lactante', lactationWeek: 3, litterSize: 5 }) },
  {
    patientId: 'p1',
    weightUsedKg: 20,
    maintenanceKcal: 130 * Math.pow(20, 0.75) + 20 * (24 * 4 + 12 * 1) * 1.1,
    source: 'Lactação, NRC 2006: 130 × P^0,75 + P × (24 × 4 + 12 × 1) × 1,1 (semana 3)',
    validated: false,
    weekFactor: 1.1,
  },
);
err(
  'exotic cat formula: only from 6 months to 4 years',
  'internal.exoticCatFormula',
  { profile: cat(7, { condition: 'exotico', ageMonths: 48 }) },
  'Fórmula de gato exótico só de 6 meses a 4 anos (informe a idade).',
);
err(
  'obese cat formula: only for cats',
  'internal.obeseCatFormula',
  { profile: dog(10, { condition: 'obeso' }) },
  'Fórmula de obesidade felina só para gatos.',
);
err(
  'growth formula: only for puppies',
  'internal.growthFormula',
  { profile: dog(10) },
  'Fórmula de crescimento só para filhotes.',
);
err(
  'growth formula: age required without adult weight',
  'internal.growthFormula',
  { profile: pup(dog(5)) },
  'Informe a idade do filhote (ou o peso adulto esperado).',
);
err(
  'growth formula: dog past the table',
  'internal.growthFormula',
  { profile: pup(dog(20, { ageDays: 366 })) },
  'Filhote já passou da idade de crescimento da tabela: use o cálculo de adulto.',
);
err(
  'growth formula: cat past a year',
  'internal.growthFormula',
  { profile: pup(cat(4, { ageDays: 365 })) },
  'Filhote já passou de 1 ano: use o cálculo de adulto.',
);
err(
  'normalisation: a formula result of another patient',
  'internal.normaliseFormulaResult',
  {
    profile: dog(10),
    result: { patientId: 'p2', weightUsedKg: 10, maintenanceKcal: 500, source: 'x' },
  },
  'Resultado de outro paciente.',
  'Error',
);

// Old system with a given coefficient, default coefficient, activity levels.
ok(
  'oldSystemEnergy: dog 10 kg, coefficient 110',
  'oldSystemEnergy',
  { profile: dog(10), coefficient: 110 },
  {
    patientId: 'p1',
    weightBasis: 'atual',
    weightUsedKg: 10,
    exponent: 0.75,
    factor: 110,
    maintenanceKcal: 110 * Math.pow(10, 0.75),
    validated: false,
  },
);
ok(
  'oldSystemEnergy: cat on the ideal weight',
  'oldSystemEnergy',
  { profile: cat(6, { idealWeightKg: 4.5 }), coefficient: 60, weightBasis: 'ideal' },
  {
    patientId: 'p1',
    weightBasis: 'ideal',
    weightUsedKg: 4.5,
    exponent: 0.67,
    factor: 60,
    maintenanceKcal: 60 * Math.pow(4.5, 0.67),
    validated: false,
  },
);
err(
  'oldSystemEnergy: coefficient zero',
  'oldSystemEnergy',
  { profile: dog(10), coefficient: 0 },
  posMsg('Fator energia', '0'),
);
err(
  'oldSystemEnergy: ideal basis without ideal weight',
  'oldSystemEnergy',
  { profile: dog(10), coefficient: 95, weightBasis: 'ideal' },
  'Peso ideal não informado para este paciente.',
);
ok(
  'defaultOldSystemCoefficient: castrated cat',
  'defaultOldSystemCoefficient',
  { profile: cat(4, { condition: 'castrado' }) },
  { factor: 55, range: [52, 75], fromActivity: false },
);
ok(
  'defaultOldSystemCoefficient: intact cat with activity factor',
  'defaultOldSystemCoefficient',
  { profile: cat(4, { activityFactor: 90 }) },
  { factor: 90, range: [75, 100], fromActivity: true },
);
ok(
  'defaultOldSystemCoefficient: obese cat ignores the activity factor',
  'defaultOldSystemCoefficient',
  { profile: cat(6, { condition: 'obeso', activityFactor: 90 }) },
  { factor: 130, fromActivity: false },
);
ok(
  'defaultOldSystemCoefficient: obese dog takes the activity factor',
  'defaultOldSystemCoefficient',
  { profile: dog(10, { condition: 'obeso', activityFactor: 80 }) },
  { factor: 80, fromActivity: true },
);
ok(
  'defaultOldSystemCoefficient: lactating bitch',
  'defaultOldSystemCoefficient',
  { profile: dog(20, { condition: 'lactante', activityFactor: 140 }) },
  { factor: 130, fromActivity: false },
);
ok(
  'defaultOldSystemCoefficient: adult dog',
  'defaultOldSystemCoefficient',
  { profile: dog(10) },
  { factor: 95, fromActivity: false },
);
ok(
  'defaultOldSystemCoefficient: activity factor 0 is not recorded',
  'defaultOldSystemCoefficient',
  { profile: cat(4, { activityFactor: 0 }) },
  { factor: 100, range: [75, 100], fromActivity: false },
);
ok('activityLevels: dog', 'activityLevels', { species: 'cao' }, [
  { id: 'pouca', value: 95, label: 'Pouca atividade (< 1 h/dia, passeio na coleira): 95' },
  { id: 'moderada-baixo', value: 110, label: 'Atividade moderada, baixo impacto (1–3 h/dia): 110' },
  { id: 'moderada-alto', value: 125, label: 'Atividade moderada, alto impacto (1–3 h/dia): 125' },
  { id: 'muita', value: 160, label: 'Muita atividade (3–6 h/dia, cães de trabalho): 150 a 175' },
  { id: 'propenso-obesidade', value: 90, label: 'Adulto propenso à obesidade: até 90' },
  { id: 'idade-1-2', value: 130, label: 'Adulto de 1 a 2 anos: 130 (125 a 140)' },
  { id: 'idade-3-7', value: 110, label: 'Adulto de 3 a 7 anos: 110 (95 a 130)' },
  { id: 'senior', value: 95, label: 'Sênior, mais de 7 anos: 95 (80 a 120)' },
  { id: 'dogue-alemao', value: 200, label: 'Dogue Alemão: 200 (200 a 250)' },
  { id: 'terra-nova', value: 105, label: 'Terra Nova: 105 (80 a 132)' },
]);
ok('activityLevels: cat', 'activityLevels', { species: 'gato' }, [
  { id: 'nao-castrado', value: 100, label: 'Não castrado: 75 a 100' },
  { id: 'castrado-interno', value: 55, label: 'Castrado ou vive em ambiente interno: 52 a 75' },
  { id: 'ativo', value: 100, label: 'Gato ativo: 100' },
]);

// Neonates, weaning, stomach.
ok(
  'neonatalEnergy: 3 days, 0.4 kg',
  'neonatalEnergy',
  { profile: pup(dog(0.4, { ageMonths: 0, ageDays: 3 })) },
  {
    patientId: 'p1',
    weightUsedKg: 0.4,
    minKcal: 130 * 0.4,
    maxKcal: 150 * 0.4,
    maintenanceKcal: (130 * 0.4 + 150 * 0.4) / 2,
    feedingsPerDay: 6,
    source:
      'Neonato, 0–7 dias: 130 a 150 kcal/kg/dia (aula Filhotes, Prof. Tavro; meta no meio da faixa)',
    validated: false,
  },
);
ok(
  'neonatalEnergy: day 15 starts the third band',
  'neonatalEnergy',
  { profile: pup(dog(1, { ageMonths: 0, ageDays: 15 })) },
  {
    patientId: 'p1',
    weightUsedKg: 1,
    minKcal: 180,
    maxKcal: 200,
    maintenanceKcal: 190,
    feedingsPerDay: 5,
    source:
      'Neonato, 15–21 dias: 180 a 200 kcal/kg/dia (aula Filhotes, Prof. Tavro; meta no meio da faixa)',
    validated: false,
  },
);
err(
  'neonatalEnergy: 28 days is past the neonatal age',
  'neonatalEnergy',
  { profile: pup(dog(2, { ageMonths: 0, ageDays: 28 })) },
  'Cálculo de neonato só para filhotes de cão com até 27 dias de vida.',
);
{
  const min = 130 * 0.4,
    max = 150 * 0.4;
  ok(
    'neonatalMilkVolumes: 3 days, 0.4 kg, default 1.37 kcal/ml',
    'neonatalMilkVolumes',
    { profile: pup(dog(0.4, { ageMonths: 0, ageDays: 3 })) },
    {
      patientId: 'p1',
      kcalPerMl: 1.37,
      feedingsPerDay: 6,
      mlPerDayMin: min / 1.37,
      mlPerDayMax: max / 1.37,
      mlPerFeedingMin: min / 1.37 / 6,
      mlPerFeedingMax: max / 1.37 / 6,
      validated: false,
    },
    '6.3 to 7.3 ml per feeding',
  );
}
err(
  'neonatalMilkVolumes: milk energy zero',
  'neonatalMilkVolumes',
  { profile: pup(dog(0.4, { ageMonths: 0, ageDays: 3 })), kcalPerMl: 0 },
  posMsg('Energia do leite (kcal/ml)', '0'),
);
const stage = (fromDay, toDay, milk, solid, goal, consistency) => ({
  fromDay,
  toDay,
  milkPct: milk,
  solidPct: solid,
  goal,
  consistency,
});
ok(
  'weaningStage: day 0',
  'weaningStage',
  { ageDays: 0 },
  stage(0, 21, [100, 100], [0, 0], 'Crescimento neonatal', 'Só leite ou sucedâneo'),
);
ok(
  'weaningStage: day 21 belongs to the later stage',
  'weaningStage',
  { ageDays: 21 },
  stage(
    21,
    28,
    [75, 90],
    [10, 25],
    'Apresentação alimentar',
    'Papa líquida (1 parte de alimento : 2–3 de sucedâneo)',
  ),
);
ok(
  'weaningStage: day 34',
  'weaningStage',
  { ageDays: 34 },
  stage(28, 35, [50, 75], [25, 50], 'Adaptação digestiva', 'Mingau espesso (1 : 1)'),
);
ok(
  'weaningStage: day 35',
  'weaningStage',
  { ageDays: 35 },
  stage(
    35,
    42,
    [25, 50],
    [50, 75],
    'Crescimento dependente do alimento',
    'Papa grossa (2–3 partes de alimento : 1 de sucedâneo)',
  ),
);
ok(
  'weaningStage: day 56 is the last stage',
  'weaningStage',
  { ageDays: 56 },
  stage(42, 56, [0, 25], [75, 100], 'Desmame completo', 'Alimento úmido ou ração umedecida'),
);
ok('weaningStage: day 57 has none', 'weaningStage', { ageDays: 57 }, null);
ok('weaningStage: negative age has none', 'weaningStage', { ageDays: -1 }, null);
ok('weaningStage: NaN has none', 'weaningStage', { ageDays: 'NaN' }, null);
ok(
  'stomachCapacity: 0.4 kg holds 16 ml',
  'stomachCapacity',
  { patientId: 'p1', weightKg: 0.4 },
  { patientId: 'p1', ml: 0.4 * 10 * 4, validated: false },
);
err(
  'stomachCapacity: no patient',
  'stomachCapacity',
  { patientId: '', weightKg: 0.4 },
  'Paciente não informado.',
);
err(
  'stomachCapacity: weight not above zero',
  'stomachCapacity',
  { patientId: 'p1', weightKg: 0 },
  'Peso inválido.',
);

// Water.
ok('waterByWeight: default 60 ml/kg', 'waterByWeight', { weightKg: 10 }, 600);
ok('waterByWeight: 50 ml/kg', 'waterByWeight', { weightKg: 4.3, mlPerKg: 50 }, 4.3 * 50);
err('waterByWeight: weight zero', 'waterByWeight', { weightKg: 0 }, posMsg('Peso', '0'));
err(
  'waterByWeight: ml per kg zero',
  'waterByWeight',
  { weightKg: 10, mlPerKg: 0 },
  posMsg('ml por kg', '0'),
);
ok('waterByEnergy: dog default 1.5 ml/kcal', 'waterByEnergy', { kcal: 500, species: 'cao' }, 750);
ok(
  'waterByEnergy: cat default 1.3 ml/kcal',
  'waterByEnergy',
  { kcal: 250, species: 'gato' },
  250 * 1.3,
);
err(
  'waterByEnergy: calories zero',
  'waterByEnergy',
  { kcal: 0, species: 'cao' },
  posMsg('Calorias da dieta', '0'),
);
err(
  'waterByEnergy: ml per kcal negative',
  'waterByEnergy',
  { kcal: 500, species: 'cao', mlPerKcal: -1 },
  posMsg('ml por kcal', '-1'),
);
ok('waterToOffer: need minus moisture', 'waterToOffer', { needMl: 600, moistureG: 150.5 }, 449.5);
ok('waterToOffer: never below zero', 'waterToOffer', { needMl: 100, moistureG: 150 }, 0);
ok('waterToOffer: missing moisture', 'waterToOffer', { needMl: 600 }, null);
ok('waterToOffer: negative need', 'waterToOffer', { needMl: -1, moistureG: 5 }, null);
ok('waterToOffer: NaN need', 'waterToOffer', { needMl: 'NaN', moistureG: 5 }, null);

// Spanish texts.
const es = (name, text, out) =>
  ok(`sourceForDisplay: ${name}`, 'sourceForDisplay', { text, lang: 'es' }, out);
es(
  'old system with activity factor',
  'Cão adulto: fator de atividade do cadastro 110 × peso^0,75',
  'Perro adulto: factor de actividad del registro 110 × peso^0,75',
);
es(
  'old system lactating notice',
  'Cão (lactante): 130 × peso^0,75 (sistema antigo) Informe a semana de lactação e o número de filhotes no cadastro para o cálculo completo.',
  'Perro (lactante): 130 × peso^0,75 (sistema anterior) Informe la semana de lactancia y el número de cachorros en el registro para el cálculo completo.',
);
es(
  'capitalised gestation keeps its capital',
  'Gestação, semana 5 (últimas 5 semanas): 130 × P^0,75 + 26 × P (Prof. Tavro)',
  'Gestación, semana 5 (últimas 5 semanas): 130 × P^0,75 + 26 × P (Prof. Tavro)',
);
es(
  'capitalised lactation and plural kittens',
  'Lactação, NRC 2006: 100 × P^0,67 + P × 18 × 0,8 (semana 8, 2 filhotes)',
  'Lactancia, NRC 2006: 100 × P^0,67 + P × 18 × 0,8 (semana 8, 2 cachorros)',
);
es(
  'capitalised growth',
  'Crescimento sem peso adulto (porte grande/gigante): 1,2 × 130 × P^0,75 (FEDIAF 2014)',
  'Crecimiento sem peso adulto (porte grande/gigante): 1,2 × 130 × P^0,75 (FEDIAF 2014)',
);
es(
  'capitalised plural Filhotes',
  'Desmame, 4 a 8 semanas (aula Filhotes, Prof. Tavro: 3 a 3,5 × NER; usado o meio da faixa)',
  'Desmame, 4 a 8 semanas (aula Cachorros, Prof. Tavro: 3 a 3,5 × NER; usado o meio da faixa)',
);
es(
  'whole words only',
  'cãozinho filhoteiro, cão e Filhote',
  'cãozinho filhoteiro, perro e Cachorro',
);
ok(
  'sourceForDisplay: Portuguese is unchanged',
  'sourceForDisplay',
  { text: 'Cão adulto: 95 × peso^0,75 (sistema antigo)', lang: 'pt' },
  'Cão adulto: 95 × peso^0,75 (sistema antigo)',
);

// JavaScript number texts of awkward values, through both builds' C libraries.
{
  const values = [
    0,
    1,
    -1,
    0.1,
    0.5,
    1.005,
    -2.5,
    2.5,
    0.125,
    1e21,
    1e-7,
    1e-6,
    0.49999999999999994,
    1.5e21,
    -1.5e-7,
    0.1 + 0.2,
    1 / 3,
    3.25,
    95,
    1e300,
    5e-324,
    1.7976931348623157e308,
    -0.4,
    -0.5,
    0.165,
    10.95,
    1.45,
    -3.25,
    1.125,
    999.9999999999999,
    1000.0000000000001,
    123456,
    0.0123,
    9.995,
    2 ** 53,
    -1e-10,
    4294967296.5,
    1234.5678,
    0.000001234,
    2.675,
    1.845,
    -2.345,
    8.325,
    0.045,
    1e-5,
    123.456e10,
  ];
  // A deterministic spread of ordinary values as well.
  let seed = 12345;
  const random = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  for (let i = 0; i < 40; i++) values.push((random() - 0.5) * 10 ** Math.floor(random() * 12 - 4));
  values.forEach((value, i) => {
    const fixedDigits = [0, 1, 2, 3, 5][i % 5];
    const precision = [1, 2, 3, 4, 10][i % 5];
    ok(
      `numbers: ${String(value)} (toFixed(${fixedDigits}), toPrecision(${precision}))`,
      'internal.numberTexts',
      { value, fixedDigits, precision },
      {
        string: String(value),
        comma: String(value).replace('.', ','),
        fixed: value.toFixed(fixedDigits),
        precision: value.toPrecision(precision),
        round: String(Math.round(value)),
        hundredths: String(Math.round(value * 100) / 100),
      },
    );
  });
  for (const value of [NaN, Infinity, -Infinity]) {
    ok(
      `numbers: ${String(value)}`,
      'internal.numberTexts',
      { value: String(value) },
      {
        string: String(value),
        comma: String(value),
        fixed: value.toFixed(2),
        precision: value.toPrecision(3),
        round: String(Math.round(value)),
        hundredths: String(Math.round(value * 100) / 100),
      },
    );
  }
}

ok(
  'regression: a power of two whose closest 16 digits miss reads as JavaScript writes it',
  'internal.numberTexts',
  { value: 2 ** -24 },
  {
    string: '5.960464477539063e-8',
    comma: '5,960464477539063e-8',
    fixed: '0.00',
    precision: '5.96e-8',
    round: '0',
    hundredths: '0',
  },
);
ok(
  'regression: a large power of two reads as JavaScript writes it',
  'internal.numberTexts',
  { value: 2 ** 89, fixedDigits: 0 },
  {
    string: '6.189700196426902e+26',
    comma: '6,189700196426902e+26',
    fixed: '6.189700196426902e+26',
    precision: '6.19e+26',
    round: '6.189700196426902e+26',
    hundredths: '6.189700196426902e+26',
  },
);

// Boundary.
err(
  'boundary: unknown function',
  'noSuchFunction',
  {},
  'unknown function "noSuchFunction"',
  'Error',
);
err(
  'boundary: unknown species code',
  'energyRequirement',
  { profile: { id: 'p1', species: 'coelho', lifeStage: 'adulto', currentWeightKg: 2 } },
  'argument "species": unknown code "coelho"',
  'Error',
);
err(
  'regression: a negative age in days is refused, not fed as a newborn kitten',
  'energyRequirement',
  { profile: pup(cat(2, { ageMonths: 0, ageDays: -5 })) },
  'argument "ageDays": expected an integer >= 0',
  'Error',
);
err(
  'boundary: a negative age in months is refused',
  'energyRequirement',
  { profile: pup(dog(5, { ageMonths: -1 })) },
  'argument "ageMonths": expected an integer >= 0',
  'Error',
);

// The figures the worked examples print, checked against the expectations
// computed above: a slip in a formula here stops the generator instead of
// becoming the reference. Each figure is compared at the decimals it shows.
const printedFigures = {
  'restingEnergy: 10 kg': (r) => [[r, '393.6']],
  'energy step 1: neonatal dog 3 days, 0.4 kg': (r) => [[r.maintenanceKcal, '56']],
  'energy step 2: pregnant bitch 20 kg, week 4': (r) => [[r.maintenanceKcal, '1229.5']],
  'energy step 2: pregnant bitch 20 kg, week 5': (r) => [[r.maintenanceKcal, '1749.5']],
  'energy step 5: obese cat 6 kg, ideal 4 kg: target is the 20 % floor': (r) => [
    [r.maintenanceKcal, '243.5'],
    [r.factor, '0.907'],
    [r.weightUsedKg, '6'],
  ],
  'energy step 6a: lactating bitch 20 kg, 6 puppies, week 2, activity factor 140': (r) => [
    [r.maintenanceKcal, '3604.0'],
  ],
  'energy step 6b: adult dog 10 kg': (r) => [
    [r.maintenanceKcal, '534.2'],
    [r.restingKcal, '393.6'],
    [r.factor, '1.357'],
  ],
  'energy step 6b: obese dog with ideal 8 kg': (r) => [[r.maintenanceKcal, '333.0']],
  'regression: an obese puppy is fed by its age, not by its expected adult weight': (r) => [
    [r.maintenanceKcal, '519'],
  ],
  'neonatalEnergy: 3 days, 0.4 kg': (r) => [
    [r.minKcal, '52'],
    [r.maxKcal, '60'],
    [r.maintenanceKcal, '56'],
    [r.feedingsPerDay, '6'],
  ],
  'neonatalMilkVolumes: 3 days, 0.4 kg, default 1.37 kcal/ml': (r) => [
    [r.mlPerFeedingMin, '6.3'],
    [r.mlPerFeedingMax, '7.3'],
  ],
  'stomachCapacity: 0.4 kg holds 16 ml': (r) => [[r.ml, '16']],
};
for (const [name, figures] of Object.entries(printedFigures)) {
  const found = cases.find((c) => c.name === name);
  if (!found) throw new Error(`no case ${name}`);
  for (const [value, text] of figures(found.ok)) {
    const shown = value.toFixed((text.split('.')[1] ?? '').length);
    if (shown !== text) throw new Error(`${name}: ${value} shows ${shown}, the example ${text}`);
  }
}
const names = new Set();
for (const c of cases) {
  if (names.has(c.name)) throw new Error('duplicate ' + c.name);
  names.add(c.name);
}
writeFileSync(
  new URL('./golden.json', import.meta.url),
  JSON.stringify(
    {
      description:
        'Reference cases of the calculation engine: call a dispatcher name with args; expect ok (numbers within a relative 1e-9, everything else exact, absent keys absent) or error kind and message.',
      cases,
    },
    null,
    1,
  ) + '\n',
);
console.log(cases.length, 'cases');
