// Writes golden_body.json, the reference cases of body composition, weight
// goals and the body assessment helpers, run by the native runner and the
// WebAssembly runner like golden.json. Numbers are computed here with
// JavaScript's own arithmetic, independently of the engine; texts are written
// out by hand.
// Edit the cases here, then run: node engine/testdata/make-golden-body.mjs
import { writeFileSync } from 'node:fs';
const cases = [];
const ok = (name, call, args, result) => cases.push({ name, call, args, ok: result });
const err = (name, call, args, message, kind = 'CalculationInputError') =>
  cases.push({ name, call, args, error: { kind, message } });

// ---------------- body fat ----------------
const fat = (id, r, formula) => ({ patientId: id, bodyFatPct: r, formula, validated: false });
const dogF = (mp, cp) => -1.4 * mp + 0.77 * cp + 4;
const dogM = (mp, cp) => -1.7 * mp + 0.93 * cp + 5;
const cat = (ct, mp) => (ct / 0.7062 - mp) / 0.9156 - mp;
const F_TEXT = 'Cão fêmea: −1,4 × MP + 0,77 × CP + 4';
const M_TEXT = 'Cão macho: −1,7 × MP + 0,93 × CP + 5';
const C_TEXT = 'Gato: ((CT ÷ 0,7062) − MP) ÷ 0,9156 − MP';

ok('female dog MP 30 CP 60: 8.2 %', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'femea', pelvicCm: 60, hockPatellaCm: 30 },
  fat('p1', dogF(30, 60), F_TEXT));
ok('male dog MP 30 CP 60: 9.8 %', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'macho', pelvicCm: 60, hockPatellaCm: 30 },
  fat('p1', dogM(30, 60), M_TEXT));
ok('male dog formula in Spanish', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'macho', pelvicCm: 60, hockPatellaCm: 30, lang: 'es' },
  fat('p1', dogM(30, 60), 'Perro macho: −1,7 × MP + 0,93 × CP + 5'));
ok('female dog formula in Spanish', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'femea', pelvicCm: 60, hockPatellaCm: 30, lang: 'es' },
  fat('p1', dogF(30, 60), 'Perra: −1,4 × MP + 0,77 × CP + 4'));
ok('cat CT 40 MP 12: 36.76 %', 'bodyFat',
  { patientId: 'g1', species: 'gato', thoracicCm: 40, hockPatellaCm: 12 },
  fat('g1', cat(40, 12), C_TEXT));
ok('a cat ignores the pelvic circumference and the sex', 'bodyFat',
  { patientId: 'g1', species: 'gato', sex: 'macho', pelvicCm: 1, thoracicCm: 40, hockPatellaCm: 12 },
  fat('g1', cat(40, 12), C_TEXT));
err('calcaneus-patella missing', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'femea', pelvicCm: 60 },
  'Informe a medida do calcâneo ao ligamento patelar (cm).');
err('calcaneus-patella zero, before the pelvic check', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'femea', hockPatellaCm: 0 },
  'Informe a medida do calcâneo ao ligamento patelar (cm).');
err('dog without pelvic circumference', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'femea', thoracicCm: 50, hockPatellaCm: 30 },
  'Informe a circunferência pélvica (cm).');
err('dog without sex', 'bodyFat',
  { patientId: 'p1', species: 'cao', pelvicCm: 60, hockPatellaCm: 30 },
  'Para cães, a fórmula depende do sexo. Informe o sexo do paciente.');
err('dog with an empty sex', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: '', pelvicCm: 60, hockPatellaCm: 30 },
  'Para cães, a fórmula depende do sexo. Informe o sexo do paciente.');
err('cat without chest circumference', 'bodyFat',
  { patientId: 'g1', species: 'gato', pelvicCm: 40, hockPatellaCm: 12 },
  'Informe a circunferência torácica (cm).');
err('cat chest circumference NaN', 'bodyFat',
  { patientId: 'g1', species: 'gato', thoracicCm: 'NaN', hockPatellaCm: 12 },
  'Informe a circunferência torácica (cm).');
// Male dog giving 80 %: -1.7 × 10 + 0.93 CP + 5 = 80 → CP = 92 / 0.93.
const cp80 = 92 / 0.93;
err('dog result of 80 % is impossible', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'macho', pelvicCm: cp80, hockPatellaCm: 10 },
  `O resultado (${dogM(10, cp80).toFixed(1)}%) está fora do possível. Confira as medidas.`);
err('negative result, with a point and its minus sign', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'femea', pelvicCm: 50, hockPatellaCm: 40 },
  `O resultado (${dogF(40, 50).toFixed(1)}%) está fora do possível. Confira as medidas.`);
err('cat result not above zero', 'bodyFat',
  { patientId: 'g1', species: 'gato', thoracicCm: 15, hockPatellaCm: 12 },
  `O resultado (${cat(15, 12).toFixed(1)}%) está fora do possível. Confira as medidas.`);
err('unknown species', 'bodyFat', { patientId: 'p1', species: 'ave', hockPatellaCm: 1 },
  'argument "species": unknown code "ave"', 'Error');
err('unknown sex', 'bodyFat',
  { patientId: 'p1', species: 'cao', sex: 'f', pelvicCm: 60, hockPatellaCm: 30 },
  'argument "sex": unknown code "f"', 'Error');

// ---------------- ideal weight at a target fat, lean mass, fat class ----------------
ok('20 kg at 35 % for 20 %: 16.25 kg', 'idealWeightAtFat', { weightKg: 20, fatPct: 35 },
  (20 * (1 - 35 / 100)) / (1 - 20 / 100));
ok('target 25 %', 'idealWeightAtFat', { weightKg: 20, fatPct: 35, targetPct: 25 },
  (20 * (1 - 35 / 100)) / (1 - 25 / 100));
ok('fat 0 % and target 0 % are allowed', 'idealWeightAtFat', { weightKg: 8, fatPct: 0, targetPct: 0 }, 8);
err('weight zero', 'idealWeightAtFat', { weightKg: 0, fatPct: 35 }, 'Peso atual deve ser maior que zero.');
err('weight absent', 'idealWeightAtFat', { fatPct: 35 }, 'Peso atual deve ser maior que zero.');
err('fat 100 %', 'idealWeightAtFat', { weightKg: 20, fatPct: 100 }, 'Percentual de gordura inválido.');
err('fat negative', 'idealWeightAtFat', { weightKg: 20, fatPct: -1 }, 'Percentual de gordura inválido.');
err('target 100 %', 'idealWeightAtFat', { weightKg: 20, fatPct: 35, targetPct: 100 }, 'Gordura alvo inválida.');
err('target NaN', 'idealWeightAtFat', { weightKg: 20, fatPct: 35, targetPct: 'NaN' }, 'Gordura alvo inválida.');
ok('lean mass of 20 kg at 35 %: 13 kg', 'leanMass', { weightKg: 20, fatPct: 35 }, 20 * (1 - 35 / 100));
err('lean mass without weight', 'leanMass', { weightKg: -1, fatPct: 35 }, 'Peso atual deve ser maior que zero.');
err('lean mass with fat NaN', 'leanMass', { weightKg: 20, fatPct: 'NaN' }, 'Percentual de gordura inválido.');
for (const [pct, code] of [[0, 'abaixo'], [14.99, 'abaixo'], [15, 'ideal'], [24.99, 'ideal'], [25, 'acima'], [35, 'obeso'], [80, 'obeso']]) {
  ok(`fat ${pct} % is ${code}`, 'fatClass', { fatPct: pct }, code);
}
err('fat class of a negative', 'fatClass', { fatPct: -0.1 }, 'Percentual de gordura inválido.');
err('fat class of NaN', 'fatClass', { fatPct: 'NaN' }, 'Percentual de gordura inválido.');

// ---------------- weight change ----------------
ok('loss from 20 to 18.8 kg', 'weightChange', { patientId: 'p1', earlierKg: 20, laterKg: 18.8 },
  { patientId: 'p1', kg: 18.8 - 20, pct: ((18.8 - 20) / 20) * 100 });
ok('gain from 4 to 4.3 kg', 'weightChange', { patientId: 'p1', earlierKg: 4, laterKg: 4.3 },
  { patientId: 'p1', kg: 4.3 - 4, pct: ((4.3 - 4) / 4) * 100 });
err('weight change without patient', 'weightChange', { patientId: '', earlierKg: 4, laterKg: 4.3 },
  'Variação de peso sem paciente.');
err('weight change with a zero weight', 'weightChange', { patientId: 'p1', earlierKg: 0, laterKg: 4.3 },
  'Peso inválido para calcular a variação.');

// ---------------- time to the ideal weight ----------------
function timeToIdeal(id, species, current, ideal, history) {
  const [rateMin, rateMax] = species === 'gato' ? [0.005, 0.01] : [0.01, 0.02];
  const weeks = (r) => Math.log(ideal / current) / Math.log(1 - r);
  const out = { patientId: id, currentKg: current, idealKg: ideal, toLoseKg: current - ideal, rateMin, rateMax,
    weeksFast: weeks(rateMax), weeksSlow: weeks(rateMin) };
  const day = (d) => Date.UTC(+d.slice(0, 4), +d.slice(5, 7) - 1, +d.slice(8, 10)) / 86400000;
  const h = history.filter((e) => e.kg > 0).map((e) => ({ d: day(e.date), kg: e.kg })).sort((a, b) => a.d - b.d);
  if (h.length >= 2) {
    const n = h[h.length - 1];
    const r = h.find((e) => n.d - e.d >= 14 && n.d - e.d <= 90);
    if (r) {
      const w = (n.d - r.d) / 7;
      if (n.kg < r.kg && w > 0) {
        out.currentRate = 1 - (n.kg / r.kg) ** (1 / w);
        if (out.currentRate > 0) out.weeksAtCurrentRate = weeks(out.currentRate);
      }
    }
  }
  out.validated = false;
  return out;
}
const dog = (currentWeightKg, idealWeightKg) => ({ id: 'p1', species: 'cao', currentWeightKg, idealWeightKg });
ok('dog 20 kg, ideal 16: 11 to 22 weeks', 'timeToIdeal', { patient: dog(20, 16), history: [] },
  timeToIdeal('p1', 'cao', 20, 16, []));
ok('cat 6 kg, ideal 4.5: the cat rates', 'timeToIdeal',
  { patient: { id: 'g1', species: 'gato', currentWeightKg: 6, idealWeightKg: 4.5 }, history: [] },
  timeToIdeal('g1', 'gato', 6, 4.5, []));
const h60 = [{ date: '2024-01-01', kg: 20 }, { date: '2024-03-01', kg: 18.8 }];
ok('history 20 kg 60 days ago and 18.8 today: 0.72 % a week', 'timeToIdeal',
  { patient: dog(18.8, 16), history: h60 }, timeToIdeal('p1', 'cao', 18.8, 16, h60));
const h10 = [{ date: '2024-03-01', kg: 18.8 }, { date: '2024-02-20', kg: 19.5 }];
ok('weighings 10 days apart: no present rate', 'timeToIdeal',
  { patient: dog(18.8, 16), history: h10 }, timeToIdeal('p1', 'cao', 18.8, 16, h10));
const hGain = [{ date: '2024-01-01', kg: 18 }, { date: '2024-02-01', kg: 19 }];
ok('gaining: no present rate', 'timeToIdeal', { patient: dog(19, 16), history: hGain },
  timeToIdeal('p1', 'cao', 19, 16, hGain));
const hJunk = [{ date: 'ontem', kg: 30 }, { date: '2024-01-01', kg: 20 }, { date: '2024-01-20', kg: 0 }, { date: '2024-02-01', kg: 19 }, { date: '2024-02-01' }];
ok('unreadable dates, zero and absent weights are skipped', 'timeToIdeal', { patient: dog(19, 16), history: hJunk },
  timeToIdeal('p1', 'cao', 19, 16, hJunk.filter((e) => e.date !== 'ontem' && e.kg !== undefined)));
ok('16.16 kg against 16 (1.01 × ideal): none', 'timeToIdeal', { patient: dog(16.16, 16), history: [] }, null);
ok('no ideal weight: none', 'timeToIdeal', { patient: { id: 'p1', species: 'cao', currentWeightKg: 20 }, history: [] }, null);
err('time to ideal without id', 'timeToIdeal', { patient: { species: 'cao', currentWeightKg: 20, idealWeightKg: 16 }, history: [] },
  'Tempo até o peso ideal: paciente sem identificação.');
err('time to ideal with weight 0', 'timeToIdeal', { patient: dog(0, 16), history: [] },
  'Tempo até o peso ideal: peso atual inválido.');

// ---------------- ideal weight from the body condition score ----------------
const CHANGE = [33, 22, 12, 0, 0, -16, -28, -37.5, -45];
for (let s = 1; s <= 9; s++) {
  const c = CHANGE[s - 1];
  const abs = String(Math.abs(c)).replace('.', ',');
  const source = c === 0 ? `ECC ${s}/9: peso adequado`
    : `ECC ${s}/9: ${c > 0 ? '+' : '−'}${abs}% sobre o peso atual (tabela do Prof. Tavro)`;
  ok(`score ${s} at 20 kg`, 'idealWeightFromScore', { currentKg: 20, score: s },
    { idealKg: 20 * (1 + c / 100), changePercent: c, source, validated: false });
  ok(`change label of score ${s}`, 'scoreChangeLabel', { score: s },
    c === 0 ? null : `${c > 0 ? '+' : '−'}${String(Math.round(Math.abs(c) * 10) / 10).replace('.', ',')}%`);
}
ok('score 8 in Spanish', 'idealWeightFromScore', { currentKg: 20, score: 8, lang: 'es' },
  { idealKg: 12.5, changePercent: -37.5, source: 'ECC 8/9: −37,5% sobre el peso actual (tabla del Prof. Tavro)', validated: false });
ok('score 5 in Spanish', 'idealWeightFromScore', { currentKg: 20, score: 5, lang: 'es' },
  { idealKg: 20, changePercent: 0, source: 'ECC 5/9: peso adecuado', validated: false });
err('score 0', 'idealWeightFromScore', { currentKg: 20, score: 0 }, 'O escore corporal vai de 1 a 9 (recebido: 0).');
err('score 10', 'idealWeightFromScore', { currentKg: 20, score: 10 }, 'O escore corporal vai de 1 a 9 (recebido: 10).');
err('score 5.5', 'idealWeightFromScore', { currentKg: 20, score: 5.5 }, 'O escore corporal vai de 1 a 9 (recebido: 5.5).');
err('score absent', 'idealWeightFromScore', { currentKg: 20 }, 'O escore corporal vai de 1 a 9 (recebido: undefined).');
err('score weight 0', 'idealWeightFromScore', { currentKg: 0, score: 5 }, 'Peso atual deve ser maior que zero (recebido: 0).');
err('score weight absent', 'idealWeightFromScore', { score: 5 }, 'Peso atual deve ser maior que zero (recebido: undefined).');
ok('change label of score 0: none', 'scoreChangeLabel', { score: 0 }, null);

// ---------------- ideal weight from the breed ----------------
const breed = { name: 'Labrador', femaleKg: 25, maleKg: 32 };
ok('breed, female with a female weight', 'idealWeightFromBreed', { breed, sex: 'femea' },
  { idealKg: 25, source: 'Labrador, fêmea adulta', validated: false });
ok('breed, male with a male weight', 'idealWeightFromBreed', { breed, sex: 'macho' },
  { idealKg: 32, source: 'Labrador, macho adulto', validated: false });
ok('breed, sex not recorded: mean and range', 'idealWeightFromBreed', { breed },
  { idealKg: 28.5, rangeKg: { min: 25, max: 32 }, source: 'Labrador, adulto (fêmea a macho)', validated: false });
ok('breed, female without a female weight: the male one', 'idealWeightFromBreed',
  { breed: { name: 'Beagle', femaleKg: null, maleKg: 11 }, sex: 'femea' },
  { idealKg: 11, source: 'Beagle, adulto', validated: false });
ok('breed, male with the female weight only', 'idealWeightFromBreed',
  { breed: { name: 'Poodle', femaleKg: 6 }, sex: 'macho' },
  { idealKg: 6, source: 'Poodle, adulto', validated: false });
ok('breed in Spanish', 'idealWeightFromBreed', { breed: { name: 'Labrador', femaleKg: 25, maleKg: 32 }, lang: 'es' },
  { idealKg: 28.5, rangeKg: { min: 25, max: 32 }, source: 'Labrador, adulto (hembra a macho)', validated: false });
ok('breed in Spanish, female', 'idealWeightFromBreed', { breed, sex: 'femea', lang: 'es' },
  { idealKg: 25, source: 'Labrador, hembra adulta', validated: false });
ok('breed without weights: none', 'idealWeightFromBreed', { breed: { name: 'SRD' }, sex: 'femea' }, null);

// ---------------- overall muscle grade ----------------
ok('temporal leve and lombar grave: grave', 'overallMuscleGrade', { regions: { temporal: 'leve', lombar: 'grave' } }, 'grave');
ok('all normal', 'overallMuscleGrade', { regions: { temporal: 'normal', escapula: 'normal', lombar: 'normal', pelvico: 'normal' } }, 'normal');
ok('a cleared point counts as not assessed', 'overallMuscleGrade', { regions: { escapula: 'moderado', pelvico: null } }, 'moderado');
ok('no region: none', 'overallMuscleGrade', { regions: {} }, null);
err('unknown region', 'overallMuscleGrade', { regions: { cauda: 'leve' } }, 'argument "regions": unknown region "cauda"', 'Error');
err('unknown grade', 'overallMuscleGrade', { regions: { temporal: 'severo' } }, 'argument "regions": unknown grade for "temporal"', 'Error');

const NaNtext = (k, v) => (typeof v === 'number' && !Number.isFinite(v) ? String(v) : v);
writeFileSync(new URL('./golden_body.json', import.meta.url),
  JSON.stringify({ cases }, NaNtext, 1) + '\n');
console.log(`${cases.length} cases`);
