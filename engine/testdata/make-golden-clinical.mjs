// Writes golden_clinical.json, the reference cases of the disease guidelines,
// the clinical specialties, the requirement tables and the adequacy of a menu
// (evaluation and nutrient table), run by the native runner and the
// WebAssembly runner like golden.json. The guideline table below is
// transcribed in its published text form and parsed here; the merge, the
// evaluation and the nutrient table are computed here with JavaScript's own
// arithmetic, independently of the engine; texts are written out by hand.
// Edit the cases here, then run: node engine/testdata/make-golden-clinical.mjs
import { writeFileSync } from 'node:fs';
const cases = [];
const ok = (name, call, args, result) => cases.push({ name, call, args, ok: result });
const err = (name, call, args, message, kind = 'CalculationInputError') =>
  cases.push({ name, call, args, error: { kind, message } });

// ---------------- the guideline table, as published ----------------
// [code, group, name, short, distribution, targets]
const TABLE = [
  ["cao_cardio_leve", "Cardiopatias", "Cardiopatia leve", "Cardio leve", "P 30–33, G 35–40, C 25–33", "taurina ≥ 500; vit_d ≥ 800; fosforo ≤ 1000; arginina ≥ 650; sodio 500–1000; magnesio ≥ 220; potassio 1250–1400; calcio ≥ 1250; carnitina 300–400"],
  ["cao_cardio_grave", "Cardiopatias", "Cardiopatia moderada ou grave", "Cardio grave", "P 30–33, G 35–40, C 25–33", "taurina ≥ 500; vit_d ≥ 800; fosforo ≤ 1000; arginina ≥ 650; sodio ≤ 250; magnesio 220–250; potassio 1300–1500; calcio ≥ 1250; carnitina ≥ 300"],
  ["cao_drc_1", "Doença renal (DRC)", "DRC IRIS 1", "IRIS 1", "P 20–25, G 30–40, C 35–40", "fosforo ≤ 800; potassio 1250–1500; magnesio ≥ 130; sodio 240–500; calcio 1250–1500"],
  ["cao_drc_2", "Doença renal (DRC)", "DRC IRIS 2", "IRIS 2", "P 15–20, G 35–40, C 40–45", "fosforo ≤ 700; potassio ≥ 1500; magnesio ≥ 280; sodio 250–500; calcio ≥ 1250; vit_d ≥ 600"],
  ["cao_drc_34", "Doença renal (DRC)", "DRC IRIS 3 e 4", "IRIS 3–4", "P 13–15, G 40–45, C 30–40", "fosforo 350–600; potassio 1540–1800; magnesio 140–200; sodio 240–400; calcio ≥ 1250"],
  ["cao_cancer", "Oncologia", "Câncer (oncológico)", "Onco", "P 30–35, G 40–45, C 25", "sodio 250–400; potassio 1500–1800; calcio ≥ 1250; vit_d ≥ 800"],
  ["cao_dii", "Trato digestório", "Doença inflamatória intestinal", "DII", "P 30–33, G 35–40, C 25–33", "vit_d ≥ 800"],
  ["cao_colite", "Trato digestório", "Colite", "Colite", "P 30–33, G 35–40, C 25–33", "vit_d ≥ 1000"],
  ["cao_linfangiectasia", "Trato digestório", "Linfangiectasia", "Linfangiectasia", "P 25–30, G ≤ 15, C ≥ 65", "vit_d ≥ 800"],
  ["cao_resistencia_insulinica", "Endocrinopatias", "Obesidade / resistência insulínica", "Resist. insulínica", "P 38, G 35, C 25", "carnitina 300–400; vit_d ≥ 800"],
  ["cao_diabetes", "Endocrinopatias", "Diabetes", "Diabetes", "P 33–35, G 32.5–33, C 32.5–33", "carnitina 300–400; vit_d ≥ 800"],
  ["cao_lipemia", "Endocrinopatias", "Lipemia elevada (low fat)", "Lipemia", "P 40, G 20, C 40", "carnitina 300–400; vit_d ≥ 800"],
  ["cao_ipe", "Pâncreas", "Insuficiência pancreática exócrina", "IPE", "P 28–35, G 25–33, C 35–40", "vit_d ≥ 1000"],
  ["cao_pancreatite", "Pâncreas", "Pancreatite aguda", "Pancreatite", "P 28–35, G 13–15, C 45–55", "vit_d ≥ 800"],
  ["cao_neuro", "Neurologia", "Disfunção cognitiva / epilepsia", "Neuro", "P 25–33, G 35–40, C 25–33", "vit_d 800–1000"],
  ["cao_atopia", "Dermatologia", "Atopia (dieta de exclusão)", "Atopia", "P 32.5, G 35, C 32.5", "vit_d ≥ 800"],
  ["cao_shunt", "Fígado", "Shunt portossistêmico", "Shunt", "P 13–15, G 30–40, C 30–45", "—"],
  ["cao_oxalato", "Urolitíase", "Urolitíase de oxalato de cálcio", "Oxalato", "P 25–30, G 35–40, C 35–40", "calcio ≥ 1250; vit_d ≥ 400; fosforo ≥ 1000; sodio 400–800; potassio 1250–1700"],
  ["cao_estruvita", "Urolitíase", "Urolitíase por estruvita", "Estruvita", "P 25–30, G 35–40, C 35–40", "calcio ≥ 1250; vit_d ≥ 600; fosforo 800–900; sodio 400–800; potassio ≥ 1250"],
  ["gato_cardio", "Cardiopatias", "Cardiopatia", "Cardio", "P 55–65, G 35–45, C 0–2", "taurina 500–700; sodio 500–1000; vit_d 600–1000; magnesio 140–220; potassio 1500–2000; fosforo 1000–1500; calcio ≥ 1500; arginina 2000–3000; carnitina 300–400"],
  ["gato_drc_1", "Doença renal (DRC)", "DRC IRIS 1", "IRIS 1", "P 40–50, G 40, C 10–15", "omega3_epa ≥ 700; omega3_dha ≥ 460; fosforo ≤ 800; arginina ≥ 3000; potassio 800–1500; magnesio ≥ 130; sodio 500–800; calcio ≥ 1500"],
  ["gato_drc_2", "Doença renal (DRC)", "DRC IRIS 2", "IRIS 2", "P 40–50, G 40, C 10–15", "omega3_epa ≥ 700; omega3_dha ≥ 460; fosforo ≤ 700; arginina ≥ 3000; potassio 1000–1500; magnesio ≥ 140; sodio 500–700; calcio ≥ 1500"],
  ["gato_drc_34", "Doença renal (DRC)", "DRC IRIS 3 e 4", "IRIS 3–4", "P 30–40, G 40–45, C 15–20", "omega3_epa ≥ 700; omega3_dha ≥ 460; fosforo ≤ 600; arginina 1500–3000; potassio 1200–1800; magnesio ≥ 140; sodio 500–600; calcio ≥ 1500"],
  ["gato_linfoma", "Oncologia", "Linfoma", "Linfoma", "P 50–60, G 40–50, C 0–2", "omega3_epa ≥ 700; omega3_dha ≥ 460; sodio 500–600; potassio 1200–1800; calcio ≥ 1500; vit_d ≥ 1000"],
  ["gato_lipidose", "Fígado", "Lipidose hepática / colangite", "Lipidose", "P 70, G 25–30, C 0–5", "—"],
  ["gato_metabolico", "Endocrinopatias", "Obesidade / diabetes / lipemia", "Metabólico", "P 65–70, G 30–35, C 0–2", "carnitina 300–400; vit_d ≥ 800"],
  ["gato_dii", "Trato digestório", "Doença inflamatória intestinal", "DII", "P 60–65, G 35–40, C 0–2", "vit_d ≥ 1000"],
  ["gato_neuro", "Neurologia", "Disfunção cognitiva", "Neuro", "P 60–70, G 30–40, C 0–2", "vit_d ≥ 800"],
  ["gato_oxalato", "Urolitíase", "Urolitíase de oxalato de cálcio", "Oxalato", "P 60–70, G 30–40, C 0–2", "calcio ≥ 1500; vit_d ≥ 400; fosforo 1250–1500; sodio 500–800; potassio 1500–1800"],
  ["gato_estruvita", "Urolitíase", "Urolitíase por estruvita", "Estruvita", "P 60–70, G 30–40, C 0–2", "calcio 1500–2000; vit_d ≥ 600; fosforo 1000–1250; sodio ≥ 900; potassio ≥ 1500"],
];
// Target notes, nutrient by nutrient.
const NOTES = {
  cao_cardio_leve: "taurina: \"Taurina otimizada 500 mg/1.000 kcal.\"; vit_d: \"Vitamina D3 800 UI/1.000 kcal até os níveis plasmáticos ideais.\"; fosforo: \"Fósforo 1.000 mg/1.000 kcal (validar com exames).\"; arginina: \"L-arginina otimizada 650 mg/1.000 kcal.\"; sodio: \"Reduzir sódio 500 a 1.000 mg/1.000 kcal (validar com exames).\"; magnesio: \"Magnésio otimizado 220 mg/1.000 kcal (validar com exames).\"; potassio: \"Potássio 1.250 a 1.400 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio 1.250 mg/1.000 kcal.\"; carnitina: \"L-carnitina 300 a 400 mg/1.000 kcal.\"",
  cao_cardio_grave: "taurina: \"Taurina otimizada 500 mg/1.000 kcal.\"; vit_d: \"Vitamina D3 800 UI/1.000 kcal até os níveis plasmáticos ideais.\"; fosforo: \"Fósforo 1.000 mg/1.000 kcal (validar com exames).\"; arginina: \"L-arginina otimizada 650 mg/1.000 kcal.\"; sodio: \"Reduzir sódio 250 mg/1.000 kcal (validar com exames).\"; magnesio: \"Magnésio 220 a 250 mg/1.000 kcal com diuréticos (validar com exames).\"; potassio: \"Potássio 1.300 a 1.500 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio mínimo 1.250 mg/1.000 kcal.\"; carnitina: \"L-carnitina 300 mg/1.000 kcal.\"",
  cao_drc_1: "fosforo: \"Redução do fósforo 800 mg/1.000 kcal (validar com exames).\"; potassio: \"Potássio 1.250 a 1.500 mg/1.000 kcal (validar com exames).\"; magnesio: \"Magnésio 130 mg/1.000 kcal (validar com exames).\"; sodio: \"Sódio 240 a 500 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio 1.250 a 1.500 mg/1.000 kcal (validar com exames).\"",
  cao_drc_2: "fosforo: \"Redução do fósforo 700 mg/1.000 kcal (validar com exames).\"; potassio: \"Potássio 1.500 mg/1.000 kcal (validar com exames).\"; magnesio: \"Magnésio 280 mg/1.000 kcal (validar com exames).\"; sodio: \"Sódio 250 a 500 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio mínimo 1.250 mg/1.000 kcal (validar com exames).\"; vit_d: \"Vitamina D3 600 UI/1.000 kcal.\"",
  cao_drc_34: "fosforo: \"Redução do fósforo 350 a 600 mg/1.000 kcal (validar com exames).\"; potassio: \"Potássio 1.540 a 1.800 mg/1.000 kcal (validar com exames).\"; magnesio: \"Magnésio 140 a 200 mg/1.000 kcal (validar com exames).\"; sodio: \"Sódio 240 a 400 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio mínimo 1.250 mg/1.000 kcal (validar com exames).\"",
  cao_cancer: "sodio: \"Reduzir sódio 250 a 400 mg/1.000 kcal (validar com exames).\"; potassio: \"Potássio 1.500 a 1.800 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio mínimo 1.250 mg/1.000 kcal (validar com exames).\"; vit_d: \"Vitamina D3 800 a 1.600 UI/1.000 kcal; acima de 800 UI acompanhar com exames.\"",
  cao_dii: "vit_d: \"Vitamina D3 800 a 1.600 UI/1.000 kcal; acima de 800 UI acompanhar com exames.\"",
  cao_colite: "vit_d: \"Vitamina D3 1.000 UI/1.000 kcal; acima de 800 UI acompanhar com exames.\"",
  cao_linfangiectasia: "vit_d: \"Vitamina D3 800 UI/1.000 kcal.\"",
  cao_resistencia_insulinica: "carnitina: \"L-carnitina 300 a 400 mg/1.000 kcal.\"; vit_d: \"Vitamina D3 800 UI/1.000 kcal até os níveis plasmáticos ideais.\"",
  cao_diabetes: "carnitina: \"L-carnitina 300 a 400 mg/1.000 kcal.\"; vit_d: \"Vitamina D3 800 UI/1.000 kcal até os níveis plasmáticos ideais.\"",
  cao_lipemia: "carnitina: \"L-carnitina 300 a 400 mg/1.000 kcal.\"; vit_d: \"Vitamina D3 800 UI/1.000 kcal até os níveis plasmáticos ideais.\"",
  cao_ipe: "vit_d: \"Vitamina D3 1.000 UI/1.000 kcal.\"",
  cao_pancreatite: "vit_d: \"Vitamina D3: a diretriz cita 1.600 UI/1.000 kcal até os níveis plasmáticos ideais; acima de 800 UI acompanhar com exames.\"",
  cao_neuro: "vit_d: \"Vitamina D3 800 a 1.000 UI/1.000 kcal.\"",
  cao_atopia: "vit_d: \"Vitamina D3 800 a 1.600 UI/1.000 kcal; acima de 800 UI acompanhar com exames.\"",
  cao_shunt: "—",
  cao_oxalato: "calcio: \"Cálcio mínimo 1.250 mg/1.000 kcal.\"; vit_d: \"Vitamina D3 400 UI/1.000 kcal.\"; fosforo: \"Fósforo mínimo 1.000 mg/1.000 kcal.\"; sodio: \"Sódio 400 a 800 mg/1.000 kcal.\"; potassio: \"Potássio 1.250 a 1.700 mg/1.000 kcal.\"",
  cao_estruvita: "calcio: \"Cálcio mínimo 1.250 mg/1.000 kcal.\"; vit_d: \"Vitamina D3 600 UI/1.000 kcal.\"; fosforo: \"Fósforo 800 a 900 mg/1.000 kcal.\"; sodio: \"Sódio 400 a 800 mg/1.000 kcal.\"; potassio: \"Potássio mínimo 1.250 mg/1.000 kcal.\"",
  gato_cardio: "taurina: \"Taurina otimizada 500 a 700 mg/1.000 kcal.\"; sodio: \"Reduzir sódio 500 a 1.000 mg/1.000 kcal (validar com exames).\"; vit_d: \"Vitamina D3 600 a 1.000 UI/1.000 kcal.\"; magnesio: \"Magnésio 140 a 220 mg/1.000 kcal (com diuréticos 220 a 250).\"; potassio: \"Potássio 1.500 a 2.000 mg/1.000 kcal (validar com exames).\"; fosforo: \"Fósforo 1.000 a 1.500 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio mínimo 1.500 mg/1.000 kcal (validar com exames).\"; arginina: \"L-arginina 2.000 a 3.000 mg/1.000 kcal.\"; carnitina: \"L-carnitina 300 a 400 mg/1.000 kcal.\"",
  gato_drc_1: "omega3_epa: \"EPA 700 mg/1.000 kcal.\"; omega3_dha: \"DHA 460 mg/1.000 kcal.\"; fosforo: \"Redução do fósforo 800 mg/1.000 kcal.\"; arginina: \"Arginina 3.000 mg/1.000 kcal.\"; potassio: \"Potássio 800 a 1.500 mg/1.000 kcal (validar com exames).\"; magnesio: \"Magnésio 130 mg/1.000 kcal (validar com exames).\"; sodio: \"Sódio 500 a 800 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio mínimo 1.500 mg/1.000 kcal (validar com exames).\"",
  gato_drc_2: "omega3_epa: \"EPA 700 mg/1.000 kcal.\"; omega3_dha: \"DHA 460 mg/1.000 kcal.\"; fosforo: \"Redução do fósforo 700 mg/1.000 kcal.\"; arginina: \"Arginina 3.000 mg/1.000 kcal.\"; potassio: \"Potássio 1.000 a 1.500 mg/1.000 kcal.\"; magnesio: \"Magnésio 140 mg/1.000 kcal.\"; sodio: \"Sódio 500 a 700 mg/1.000 kcal.\"; calcio: \"Cálcio mínimo 1.500 mg/1.000 kcal (validar com exames).\"",
  gato_drc_34: "omega3_epa: \"EPA 700 mg/1.000 kcal.\"; omega3_dha: \"DHA 460 mg/1.000 kcal.\"; fosforo: \"Redução do fósforo 600 mg/1.000 kcal.\"; arginina: \"Arginina 1.500 a 3.000 mg/1.000 kcal.\"; potassio: \"Potássio 1.200 a 1.800 mg/1.000 kcal (validar com exames).\"; magnesio: \"Magnésio 140 mg/1.000 kcal (validar com exames).\"; sodio: \"Sódio 500 a 600 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio mínimo 1.500 mg/1.000 kcal (validar com exames).\"",
  gato_linfoma: "omega3_epa: \"EPA 700 mg/1.000 kcal.\"; omega3_dha: \"DHA 460 mg/1.000 kcal.\"; sodio: \"Reduzir sódio 500 a 600 mg/1.000 kcal (validar com exames).\"; potassio: \"Potássio 1.200 a 1.800 mg/1.000 kcal (validar com exames).\"; calcio: \"Cálcio mínimo 1.500 mg/1.000 kcal (validar com exames).\"; vit_d: \"Vitamina D3 1.000 UI/1.000 kcal até os níveis plasmáticos ótimos.\"",
  gato_lipidose: "—",
  gato_metabolico: "carnitina: \"L-carnitina 300 a 400 mg/1.000 kcal.\"; vit_d: \"Vitamina D 800 UI/1.000 kcal.\"",
  gato_dii: "vit_d: \"Vitamina D3 1.000 UI/1.000 kcal.\"",
  gato_neuro: "vit_d: \"Vitamina D3 800 UI/1.000 kcal até os níveis plasmáticos ideais.\"",
  gato_oxalato: "calcio: \"Cálcio mínimo 1.500 mg/1.000 kcal.\"; vit_d: \"Vitamina D3 400 UI/1.000 kcal.\"; fosforo: \"Fósforo mínimo 1.250 a 1.500 mg/1.000 kcal.\"; sodio: \"Sódio 500 a 800 mg/1.000 kcal.\"; potassio: \"Potássio 1.500 a 1.800 mg/1.000 kcal.\"",
  gato_estruvita: "calcio: \"Cálcio mínimo 1.500 a 2.000 mg/1.000 kcal.\"; vit_d: \"Vitamina D3 600 UI/1.000 kcal.\"; fosforo: \"Fósforo mínimo 1.000 a 1.250 mg/1.000 kcal.\"; sodio: \"Sódio 900 mg/1.000 kcal.\"; potassio: \"Potássio mínimo 1.500 mg/1.000 kcal.\"",
};
// Conditions recorded without targets: [code, group, name, short].
const REGISTRY = [
  ["alergia", "Dermatologia", "Alergia", "Alergia"],
  ["hipersens_alimentar", "Dermatologia", "Hipersensibilidade alimentar", "Hipersens. alimentar"],
  ["dapp", "Dermatologia", "DAPP (dermatite alérgica à picada de pulga)", "DAPP"],
  ["derm_bacteriana", "Dermatologia", "Dermatite bacteriana", "Dermatite bact."],
  ["derm_fungica", "Dermatologia", "Dermatite fúngica", "Dermatite fúng."],
  ["otite", "Dermatologia", "Otite", "Otite"],
  ["hipotireoidismo", "Endocrinopatias", "Hipotireoidismo", "Hipotireoidismo"],
  ["hipertireoidismo", "Endocrinopatias", "Hipertireoidismo", "Hipertireoidismo"],
  ["hiperadreno", "Endocrinopatias", "Hiperadrenocorticismo (Cushing)", "Hiperadreno"],
  ["hipoadreno", "Endocrinopatias", "Hipoadrenocorticismo (Addison)", "Hipoadreno"],
  ["gastrite", "Trato digestório", "Gastrite", "Gastrite"],
  ["esofagite", "Trato digestório", "Esofagite", "Esofagite"],
  ["glandula_adanal", "Trato digestório", "Impactação de glândula adanal", "Glândula adanal"],
];

const SOURCE = 'Diretrizes do Zelvana 3.70.3';
const num = (t) => Number(t.replace(',', '.'));

// "P 30–33, G 35–40, C 25" -> {proteina: {min, max}, ...}; one figure is min = max.
function parseBound(text) {
  text = text.trim();
  let m;
  if ((m = text.match(/^≥ ([\d.]+)$/))) return { min: num(m[1]) };
  if ((m = text.match(/^≤ ([\d.]+)$/))) return { max: num(m[1]) };
  if ((m = text.match(/^([\d.]+)–([\d.]+)$/))) return { min: num(m[1]), max: num(m[2]) };
  if ((m = text.match(/^([\d.]+)$/))) return { min: num(m[1]), max: num(m[1]) };
  throw new Error('bound ' + text);
}
function parseDistribution(text) {
  const keys = { P: 'proteina', G: 'gordura_total', C: 'carboidrato' };
  const out = {};
  for (const part of text.split(', ')) out[keys[part[0]]] = parseBound(part.slice(2));
  return { proteina: out.proteina, gordura_total: out.gordura_total, carboidrato: out.carboidrato };
}
function parseTargets(text) {
  if (text === '—') return [];
  return text.split('; ').map((part) => {
    const at = part.indexOf(' ');
    return { code: part.slice(0, at), ...parseBound(part.slice(at + 1)) };
  });
}
function parseNotes(text) {
  const out = {};
  for (const m of (text || '').matchAll(/(\w+): "([^"]*)"/g)) out[m[1]] = m[2];
  return out;
}

const GUIDELINES = [];
for (const [code, group, name, short, distribution, targets] of TABLE) {
  const notes = parseNotes(NOTES[code]);
  GUIDELINES.push({
    code, species: code.startsWith('gato_') ? 'gato' : 'cao', group, name, short,
    targets: parseTargets(targets).map((t) => ({ ...t, note: notes[t.code] })),
    distribution: parseDistribution(distribution), registryOnly: false,
  });
}
for (const [code, group, name, short] of REGISTRY) {
  for (const species of ['cao', 'gato']) {
    GUIDELINES.push({ code: `${species}_${code}`, species, group, name, short, targets: [],
      distribution: null, registryOnly: true });
  }
}
const guidelineByCode = new Map(GUIDELINES.map((g) => [g.code, g]));

function guidelineRecord(g) {
  const targets = {};
  for (const t of g.targets) {
    const r = {};
    if (t.min !== undefined) r.min = t.min;
    if (t.max !== undefined) r.max = t.max;
    targets[t.code] = { ...r, note: t.note };
  }
  return { code: g.code, species: g.species, group: g.group, name: g.name, short: g.short, targets,
    distribution: g.distribution, registryOnly: g.registryOnly, source: SOURCE, validated: false };
}

// ---------------- the merge ----------------
// A table maximum is a safe limit: kept when a target asks for a higher one
// or for a minimum above it (the change then contradicts itself).
function merge({ patientId, species, table, diseases, applied = [], lang = 'pt' }) {
  const unknown = [];
  const kept = [];
  for (const code of diseases) {
    const g = guidelineByCode.get(code);
    if (!g) { if (!unknown.includes(code)) unknown.push(code); } else if (g.species === species && !kept.includes(g)) kept.push(g);
  }
  const changes = new Map();
  for (const g of kept) {
    for (const t of g.targets) {
      if (!changes.has(t.code)) changes.set(t.code, { code: t.code, mins: [], maxs: [], by: [], notes: [] });
      const c = changes.get(t.code);
      if (t.min !== undefined) c.mins.push(t.min);
      if (t.max !== undefined) c.maxs.push(t.max);
      c.by.push(lang === 'es' ? SPANISH_SHORT[g.code] : g.short);
      c.notes.push(lang === 'es' ? SPANISH_NOTE[`${g.code}.${t.code}`] : t.note);
    }
  }
  const per = { ...table.per1000kcal };
  const out = [];
  const conflicts = [];
  let anyApplied = false;
  for (const c of changes.values()) {
    const from = table.per1000kcal[c.code] ? { ...table.per1000kcal[c.code] } : {};
    const to = { ...from };
    let tableMaxKept = false;
    if (c.mins.length) to.min = Math.max(...c.mins);
    if (c.maxs.length) to.max = Math.min(...c.maxs);
    if (from.max !== undefined && c.maxs.length && to.max > from.max) { to.max = from.max; tableMaxKept = true; }
    if (from.max !== undefined && !c.maxs.length && to.min !== undefined && to.min > from.max) tableMaxKept = true;
    if (!c.mins.length && from.min !== undefined && to.max !== undefined && from.min > to.max) delete to.min;
    const isApplied = applied === 'all' || applied.includes(c.code);
    if (isApplied) {
      anyApplied = true;
      per[c.code] = to;
      if (to.min !== undefined && to.max !== undefined && to.min > to.max) conflicts.push(c.code);
    }
    out.push({ code: c.code, from, to, by: c.by, notes: c.notes, applied: isApplied, tableMaxKept });
  }
  const shorts = kept.map((g) => (lang === 'es' ? SPANISH_SHORT[g.code] : g.short)).join(' + ');
  const profile = kept.length && anyApplied
    ? { ...table, name: `${table.name} · ${shorts}`, per1000kcal: per }
    : table;
  return { patientId, profile: { unknownNutrients: [], ...profile }, changes: out, conflicts, unknown };
}
const SPANISH_SHORT = { cao_drc_2: 'IRIS 2', cao_cardio_leve: 'Cardio leve', cao_otite: 'Otitis',
  gato_drc_1: 'IRIS 1', cao_dii: 'EII' };
const SPANISH_NOTE = {
  'cao_dii.vit_d': 'Vitamina D3 800 a 1.600 UI/1.000 kcal; por encima de 800 UI, controlar con exámenes.',
};

// ---------------- guideline cases ----------------
ok('guidelines: every dog guideline in display order', 'guidelines', { species: 'cao' },
  GUIDELINES.filter((g) => g.species === 'cao').map(guidelineRecord));
ok('guidelines: every cat guideline in display order', 'guidelines', { species: 'gato' },
  GUIDELINES.filter((g) => g.species === 'gato').map(guidelineRecord));
ok('guidelines: another species has none', 'guidelines', { species: 'coelho' }, []);
ok('guideline: a registry-only condition', 'guideline', { code: 'gato_glandula_adanal' },
  guidelineRecord(guidelineByCode.get('gato_glandula_adanal')));
ok('guideline: an unknown code', 'guideline', { code: 'cao_xyz' }, null);
ok('guideline: Spanish texts', 'guideline', { code: 'cao_drc_2', lang: 'es' }, {
  code: 'cao_drc_2', species: 'cao', group: 'Enfermedad renal (ERC)', name: 'ERC IRIS 2', short: 'IRIS 2',
  targets: {
    fosforo: { max: 700, note: 'Reducción del fósforo 700 mg/1.000 kcal (validar con exámenes).' },
    potassio: { min: 1500, note: 'Potasio 1.500 mg/1.000 kcal (validar con exámenes).' },
    magnesio: { min: 280, note: 'Magnesio 280 mg/1.000 kcal (validar con exámenes).' },
    sodio: { min: 250, max: 500, note: 'Sodio 250 a 500 mg/1.000 kcal (validar con exámenes).' },
    calcio: { min: 1250, note: 'Calcio mínimo 1.250 mg/1.000 kcal (validar con exámenes).' },
    vit_d: { min: 600, note: 'Vitamina D3 600 UI/1.000 kcal.' },
  },
  distribution: parseDistribution('P 15–20, G 35–40, C 40–45'), registryOnly: false, source: SOURCE,
  validated: false,
});
ok('guideline: Spanish registry-only condition', 'guideline', { code: 'cao_dapp', lang: 'es' }, {
  code: 'cao_dapp', species: 'cao', group: 'Dermatología',
  name: 'DAPP (dermatitis alérgica a la picadura de pulga)', short: 'DAPP', targets: {},
  distribution: null, registryOnly: true, source: SOURCE, validated: false,
});
err('guideline: an unknown language', 'guideline', { code: 'cao_drc_2', lang: 'en' },
  'argument "lang": expected "pt" or "es"', 'Error');

const T1 = { id: 't1', name: 'Cão adulto', per1000kcal: {
  fosforo: { min: 500 }, sodio: { min: 200 }, calcio: { min: 1000, max: 2500 }, potassio: { min: 1400 },
  vit_d: { min: 159, max: 567.5 }, proteina: { min: 45 } } };
const mergeCase = (name, args) => ok(`mergeGuidelines: ${name}`, 'mergeGuidelines', args, merge(args));
mergeCase('kidney and heart guidelines applied, conflicts listed', {
  patientId: 'p1', species: 'cao', table: T1, diseases: ['cao_drc_2', 'cao_cardio_leve'], applied: 'all' });
mergeCase('a table minimum above a guideline maximum is dropped', {
  patientId: 'p1', species: 'cao', table: { id: 't2', name: 'T', per1000kcal: { fosforo: { min: 1160, max: 4000 } } },
  diseases: ['cao_drc_2'], applied: ['fosforo'] });
mergeCase('the guideline minimum replaces a higher table minimum', {
  patientId: 'p1', species: 'cao', table: { id: 't3', name: 'T', per1000kcal: { potassio: { min: 1400 } } },
  diseases: ['cao_drc_1'], applied: 'all' });
mergeCase('a table maximum is never raised by a guideline', {
  patientId: 'p2', species: 'gato', table: { id: 't4', name: 'Gato', per1000kcal: { potassio: { min: 1300, max: 1200 } } },
  diseases: ['gato_drc_1'], applied: ['potassio'] });
mergeCase('two guidelines whose ranges contradict', {
  patientId: 'p1', species: 'cao', table: { id: 't5', name: 'T', per1000kcal: {} },
  diseases: ['cao_cardio_grave', 'cao_drc_34'], applied: ['magnesio', 'sodio'] });
mergeCase('nothing applied returns the table itself', {
  patientId: 'p1', species: 'cao', table: T1, diseases: ['cao_drc_2'] });
mergeCase('another species is ignored, an unknown code listed', {
  patientId: 'p2', species: 'gato', table: T1, diseases: ['cao_drc_2', 'gato_nada', 'cao_drc_2', 'gato_nada'], applied: 'all' });
mergeCase('a registry-only condition counts in the name but changes nothing', {
  patientId: 'p1', species: 'cao', table: T1, diseases: ['cao_otite', 'cao_drc_2'], applied: ['fosforo'] });
mergeCase('only a registry-only condition: the table itself', {
  patientId: 'p1', species: 'cao', table: T1, diseases: ['cao_otite'], applied: 'all' });
mergeCase('Spanish short names and notes', {
  patientId: 'p1', species: 'cao', table: T1, diseases: ['cao_dii'], applied: 'all', lang: 'es' });
{
  const table = { id: 't6', name: 'T', values: [
    { nutrient_code: 'calcio', min_per_1000kcal: 1000, max_per_1000kcal: 2500 },
    { nutrient_code: 'calcio_x', min_per_1000kcal: 1 }, { nutrient_code: 'vit_d', min_per_1000kcal: null, max_per_1000kcal: 800 }] };
  const expected = merge({ patientId: 'p1', species: 'cao', diseases: ['cao_oxalato'], applied: 'all',
    table: { id: 't6', name: 'T', per1000kcal: { calcio: { min: 1000, max: 2500 }, vit_d: { max: 800 } } } });
  expected.profile.unknownNutrients = ['calcio_x'];
  ok('mergeGuidelines: stored rows, an unknown code skipped and listed', 'mergeGuidelines',
    { patientId: 'p1', species: 'cao', table, diseases: ['cao_oxalato'], applied: 'all' }, expected);
}
err('mergeGuidelines: without a patient', 'mergeGuidelines',
  { patientId: '', species: 'cao', table: T1, diseases: [] }, 'Paciente não informado.');
err('mergeGuidelines: an unknown nutrient in the applied list', 'mergeGuidelines',
  { patientId: 'p1', species: 'cao', table: T1, diseases: ['cao_drc_2'], applied: ['fosforo', 'xyz'] },
  'Nutriente desconhecido: xyz', 'Error');

const raise = { from: { min: 1000 }, to: { min: 1250 } };
for (const [value, expected] of [[1100, true], [1250, false], [900, false], [1000, true]]) {
  ok(`suggestsRaise: old 1000, new 1250, value ${value}`, 'suggestsRaise', { valuePer1000kcal: value, change: raise }, expected);
}
ok('suggestsRaise: no old minimum', 'suggestsRaise', { valuePer1000kcal: 10, change: { from: {}, to: { min: 1250 } } }, false);
ok('suggestsRaise: a lowered minimum', 'suggestsRaise',
  { valuePer1000kcal: 1100, change: { from: { min: 1250 }, to: { min: 1000 } } }, false);

ok('distributionSuggestion: the first of the species with a distribution', 'distributionSuggestion',
  { species: 'gato', diseases: ['cao_drc_2', 'gato_otite', 'gato_drc_2', 'gato_cardio'] },
  { code: 'gato_drc_2', name: 'DRC IRIS 2', distribution: guidelineByCode.get('gato_drc_2').distribution });
ok('distributionSuggestion: single figures are min = max, open sides absent', 'distributionSuggestion',
  { species: 'cao', diseases: ['cao_linfangiectasia'] },
  { code: 'cao_linfangiectasia', name: 'Linfangiectasia',
    distribution: { proteina: { min: 25, max: 30 }, gordura_total: { max: 15 }, carboidrato: { min: 65 } } });
ok('distributionSuggestion: none', 'distributionSuggestion', { species: 'cao', diseases: ['cao_otite', 'xyz'] }, null);

// ---------------- clinical specialties ----------------
// [code, label, guideline groups, name pattern]
const SPECIALTIES = [
  ['renal', 'Renal', ['Doença renal (DRC)'], String.raw`renal|\bdrc\b|iris|fósforo|fosforo`],
  ['urinario', 'Trato urinário', ['Urolitíase'], 'urin|uról|urol|cistit|estruvita|oxalato|urato|pandora'],
  ['dermato', 'Dermatologia', ['Dermatologia'], 'dermat|atopia|alerg|hipersensib|piodermit|alopecia|demodic|pelo|pêlo|otite|esporotric'],
  ['endocrino', 'Endocrinologia', ['Endocrinopatias'], 'diabet|insulín|insulin|tireo|adreno|addison|cushing|lipem|lipidem'],
  ['gastro', 'Gastroenterologia', ['Trato digestório', 'Pâncreas'], String.raw`gastr|colit|intestin|disbiose|linfangiect|pancrea|\bipe\b|constipa|giard|hipocloridria|gases|esofag`],
  ['figado', 'Fígado', ['Fígado'], 'hepát|hepat|colang|lipidose|shunt|biliar|cirrose|esteatose|vesícula'],
  ['cardio', 'Cardiologia', ['Cardiopatias'], 'cardi'],
  ['onco', 'Oncologia', ['Oncologia'], 'câncer|cancer|carcinom|linfoma|sarcom|mastocit|melanom|neoplas|tumor|glioblast|hemangio|adenocarc'],
  ['neuro', 'Neurologia', ['Neurologia'], 'neuro|epileps|cognitiv|cinomose|mielopat|encefalopat|ansiedade'],
  ['obesidade', 'Obesidade', ['Endocrinopatias'], 'obesid|resistência insulínica|lipem'],
  ['felinos', 'Felinos', [], String.raw`felin|gat[oa]s?\b|fiv|felv|\bpif\b|lipidose|pandora|rinotraque`],
  ['filhotes', 'Filhotes e reprodução', [], 'filhote|crescimento|gesta|lacta|pseudociese'],
  ['idosos', 'Idosos', ['Neurologia'], 'idos|longevid|sarcopen|cognitiv|artrose|catarata'],
  ['esporte', 'Cães de esporte e trabalho', [], 'trabalho|velocidade|atividade física|performance|mitocond'],
  ['intensivo', 'Internação e paciente crítico', [], 'intern|crític|critic|cicatriza'],
];
const specialtyByCode = new Map(SPECIALTIES.map((s) => [s[0], s]));
const nameMatches = (name, codes) =>
  codes.some((c) => specialtyByCode.has(c) && new RegExp(specialtyByCode.get(c)[3], 'i').test(name));
const bringForward = (items, codes, nameOf = (x) => x) => {
  if (!codes.length) return items;
  return [...items.filter((i) => nameMatches(nameOf(i), codes)), ...items.filter((i) => !nameMatches(nameOf(i), codes))];
};
const dayNumber = (iso) => Date.UTC(+iso.slice(0, 4), +iso.slice(5, 7) - 1, +iso.slice(8, 10)) / 86400000;
function patientFits(patient, code, today) {
  const s = specialtyByCode.get(code);
  if (!s) return false;
  if (code === 'felinos') return patient.species === 'gato';
  if (code === 'filhotes') return patient.life_stage === 'filhote' || ['gestante', 'lactante'].includes(patient.condition);
  if (code === 'obesidade' && patient.condition === 'obeso') return true;
  if (code === 'idosos' && patient.birth_date && (dayNumber(today) - dayNumber(patient.birth_date)) * 86400000 >= 8 * 365.25 * 86400000) return true;
  return (patient.diseases || []).some((d) => guidelineByCode.has(d) && s[2].includes(guidelineByCode.get(d).group));
}

ok('specialties: the catalogue in display order', 'specialties', {},
  SPECIALTIES.map(([code, label, groups, pattern]) => ({ code, label, groups, pattern })));
ok('userSpecialties: unknown codes dropped, stored order kept', 'userSpecialties',
  { stored: ['urinario', 'xyz', 'renal'] }, ['urinario', 'renal']);
ok('specialtyGroups: the union in order, unknown codes nothing', 'specialtyGroups',
  { codes: ['gastro', 'xyz', 'endocrino', 'obesidade', 'felinos'] },
  [...new Set(['gastro', 'endocrino', 'obesidade', 'felinos'].flatMap((c) => specialtyByCode.get(c)[2]))]);
// Names that try the patterns' corners: case outside ASCII, \b around
// accented letters and "_", the optional "s", a class.
const NAMES = ['DRC IRIS 2', 'Hidrodrc', 'drc_2', 'drc-2', 'FÓSFORO alto', 'Insuficiência Renal',
  'Urolitíase por ESTRUVITA', 'URÓLITO', 'Pêlo opaco', 'PÊLO', 'Hipotireoidismo', 'RESISTÊNCIA INSULÍNICA',
  'Gastroenterite', 'IPE', 'Tipe', 'Hepatopatia', 'HEPÁTICA', 'Cardiopatia dilatada', 'Linfoma',
  'Epilepsia idiopática', 'Gatos idosos', 'GATA', 'gatinhos', 'PIF úmida', 'Paciente CRÍTICO',
  'Atividade Física intensa', 'Crescimento', 'Obesidade', 'Lipemia', 'Alergia alimentar'];
for (const [code] of SPECIALTIES) {
  ok(`bringForward: names matching ${code} first`, 'bringForward', { items: NAMES, codes: [code] },
    bringForward(NAMES, [code]));
}
ok('bringForward: relative order kept in both parts', 'bringForward',
  { items: ['Otite', 'DRC IRIS 2', 'Cardio', 'Fósforo'], codes: ['renal'] },
  ['DRC IRIS 2', 'Fósforo', 'Otite', 'Cardio']);
{
  const items = [{ nome: 'Otite', id: 1 }, { nome: 'Cardiopatia', id: 2 }, { nome: 'Linfoma', id: 3 }];
  ok('bringForward: objects by a name key, two specialties', 'bringForward',
    { items, codes: ['onco', 'cardio'], nameKey: 'nome' }, bringForward(items, ['onco', 'cardio'], (i) => i.nome));
}
ok('bringForward: no codes leaves the order', 'bringForward', { items: ['B', 'A'], codes: [] }, ['B', 'A']);
ok('specialtyNameMatches: any of the codes', 'specialtyNameMatches', { name: 'Linfoma', codes: ['renal', 'onco'] }, true);
ok('specialtyNameMatches: unknown codes never match', 'specialtyNameMatches', { name: 'Linfoma', codes: ['xyz'] }, false);

const TODAY = '2026-01-02';
const fits = [
  ['felinos: a dog with feline-sounding diseases', { species: 'cao', life_stage: 'adulto', diseases: ['gato_drc_1'] }, 'felinos'],
  ['felinos: a cat without diseases', { species: 'gato', life_stage: 'adulto' }, 'felinos'],
  ['filhotes: a puppy', { species: 'cao', life_stage: 'filhote' }, 'filhotes'],
  ['filhotes: a pregnant adult', { species: 'cao', life_stage: 'adulto', condition: 'gestante' }, 'filhotes'],
  ['filhotes: an adult with a disease', { species: 'cao', life_stage: 'adulto', diseases: ['cao_drc_2'] }, 'filhotes'],
  ['obesidade: the condition', { species: 'cao', life_stage: 'adulto', condition: 'obeso' }, 'obesidade'],
  ['obesidade: an endocrine disease without the condition', { species: 'cao', life_stage: 'adulto', diseases: ['cao_diabetes'] }, 'obesidade'],
  ['obesidade: neither', { species: 'cao', life_stage: 'adulto', condition: 'castrado', diseases: ['cao_drc_2'] }, 'obesidade'],
  ['idosos: born 8 years and 1 day ago', { species: 'cao', life_stage: 'adulto', birth_date: '2018-01-01' }, 'idosos'],
  ['idosos: born exactly 2922 days ago', { species: 'cao', life_stage: 'adulto', birth_date: '2018-01-02' }, 'idosos'],
  ['idosos: born 7 years and 11 months ago', { species: 'cao', life_stage: 'adulto', birth_date: '2018-02-02' }, 'idosos'],
  ['idosos: younger, through a neurology disease', { species: 'cao', life_stage: 'adulto', birth_date: '2018-02-02', diseases: ['cao_neuro'] }, 'idosos'],
  ['renal: a kidney guideline', { species: 'gato', life_stage: 'adulto', diseases: ['gato_otite', 'gato_drc_2'] }, 'renal'],
  ['gastro: a pancreas guideline', { species: 'cao', life_stage: 'adulto', diseases: ['cao_ipe'] }, 'gastro'],
  ['renal: unknown disease codes', { species: 'cao', life_stage: 'adulto', diseases: ['xyz'] }, 'renal'],
  ['an unknown specialty', { species: 'gato', life_stage: 'filhote', diseases: ['gato_drc_2'] }, 'xyz'],
];
for (const [name, patient, code] of fits) {
  ok(`patientFitsSpecialty: ${name}`, 'patientFitsSpecialty', { patient: { id: 'p', name: 'Rex', ...patient }, code, today: TODAY },
    patientFits(patient, code, TODAY));
}
err('patientFitsSpecialty: an invalid today', 'patientFitsSpecialty',
  { patient: { species: 'cao' }, code: 'idosos', today: '2026-02-30' }, 'today is not a valid ISO date: "2026-02-30"', 'Error');

// ---------------- write ----------------
const names = new Set();
for (const c of cases) {
  if (names.has(c.name)) throw new Error('duplicate ' + c.name);
  names.add(c.name);
}
writeFileSync(
  new URL('./golden_clinical.json', import.meta.url),
  JSON.stringify(
    {
      description:
        'Reference cases of the disease guidelines, clinical specialties, requirement tables and menu adequacy: call a dispatcher name with args; expect ok (numbers within a relative 1e-9, everything else exact, absent keys absent) or error kind and message.',
      cases,
    },
    null,
    1,
  ) + '\n',
);
console.log(cases.length, 'cases');
