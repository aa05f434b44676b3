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

// The nutrient catalogue in order: [code, name, unit, group].
const CATALOGUE = [
  ["energia", "Energia metabolizável", "kcal", "geral"],
  ["umidade", "Umidade", "g", "geral"],
  ["proteina", "Proteína", "g", "geral"],
  ["gordura_total", "Gordura total", "g", "lipidios"],
  ["carboidrato", "Carboidrato", "g", "carboidratos"],
  ["materia_mineral", "Matéria mineral", "g", "geral"],
  ["amido", "Amido", "g", "carboidratos"],
  ["glicose", "Glicose", "g", "carboidratos"],
  ["frutose", "Frutose", "g", "carboidratos"],
  ["galactose", "Galactose", "g", "carboidratos"],
  ["sacarose", "Sacarose", "g", "carboidratos"],
  ["lactose", "Lactose", "g", "carboidratos"],
  ["maltose", "Maltose", "g", "carboidratos"],
  ["fibra_total", "Fibra total", "g", "fibras"],
  ["fibra_soluvel", "Fibra solúvel", "g", "fibras"],
  ["fibra_insoluvel", "Fibra insolúvel", "g", "fibras"],
  ["fos", "FOS", "mg", "fibras"],
  ["gos", "GOS", "mg", "fibras"],
  ["mos", "MOS", "mg", "fibras"],
  ["calcio", "Cálcio", "mg", "minerais"],
  ["fosforo", "Fósforo", "mg", "minerais"],
  ["magnesio", "Magnésio", "mg", "minerais"],
  ["sodio", "Sódio", "mg", "minerais"],
  ["potassio", "Potássio", "mg", "minerais"],
  ["cloro", "Cloro", "mg", "minerais"],
  ["ferro", "Ferro", "mg", "minerais"],
  ["cobre", "Cobre", "mg", "minerais"],
  ["zinco", "Zinco", "mg", "minerais"],
  ["manganes", "Manganês", "mg", "minerais"],
  ["selenio", "Selênio", "mcg", "minerais"],
  ["iodo", "Iodo", "mcg", "minerais"],
  ["vit_a", "Vitamina A", "UI", "vitaminas"],
  ["vit_d", "Vitamina D", "UI", "vitaminas"],
  ["vit_e", "Vitamina E", "UI", "vitaminas"],
  ["vit_k", "Vitamina K", "mcg", "vitaminas"],
  ["vit_b1", "Tiamina (B1)", "mg", "vitaminas"],
  ["vit_b2", "Riboflavina (B2)", "mg", "vitaminas"],
  ["niacina", "Niacina (B3)", "mg", "vitaminas"],
  ["pantotenico", "Ácido pantotênico (B5)", "mg", "vitaminas"],
  ["vit_b6", "Piridoxina (B6)", "mg", "vitaminas"],
  ["biotina", "Biotina (B7/H)", "mcg", "vitaminas"],
  ["folato", "Folato (B9)", "mcg", "vitaminas"],
  ["vit_b12", "Cianocobalamina (B12)", "mcg", "vitaminas"],
  ["vit_c", "Vitamina C", "mg", "vitaminas"],
  ["colina", "Colina", "mg", "vitaminas"],
  ["gordura_saturada", "Gordura saturada", "g", "lipidios"],
  ["gordura_mono", "Gordura monoinsaturada", "g", "lipidios"],
  ["gordura_poli", "Gordura poli-insaturada", "g", "lipidios"],
  ["gordura_trans", "Gordura trans", "g", "lipidios"],
  ["colesterol", "Colesterol", "mg", "lipidios"],
  ["ag_acetico", "Ácido graxo acético (2:0)", "g", "lipidios"],
  ["ag_propionico", "Ácido graxo propiônico (3:0)", "g", "lipidios"],
  ["ag_butirico", "Ácido graxo butírico (4:0)", "g", "lipidios"],
  ["ag_valerico", "Ácido graxo valérico (5:0)", "g", "lipidios"],
  ["ag_caproico", "Ácido graxo caproico (6:0)", "g", "lipidios"],
  ["ag_caprilico", "Ácido graxo caprílico (8:0)", "g", "lipidios"],
  ["ag_caprico", "Ácido graxo cáprico (10:0)", "g", "lipidios"],
  ["ag_laurico", "Ácido graxo láurico (12:0)", "g", "lipidios"],
  ["ag_miristico", "Ácido graxo mirístico (14:0)", "g", "lipidios"],
  ["ag_palmitico", "Ácido graxo palmítico (16:0)", "g", "lipidios"],
  ["ag_margaritico", "Ácido graxo margárico (17:0)", "g", "lipidios"],
  ["ag_estearico", "Ácido graxo esteárico (18:0)", "g", "lipidios"],
  ["ag_oleico", "Ácido graxo oleico (18:1)", "g", "lipidios"],
  ["ag_linoleico", "Ácido graxo linoleico (18:2)", "g", "lipidios"],
  ["ag_araquidico", "Ácido graxo araquídico (20:0)", "g", "lipidios"],
  ["ag_beenico", "Ácido graxo beênico (22:0)", "g", "lipidios"],
  ["ag_erucico", "Ácido graxo erúcico (22:1)", "g", "lipidios"],
  ["omega3_total", "Ômega 3 total", "mg", "omegas"],
  ["omega3_ala", "Ômega 3 ALA", "mg", "omegas"],
  ["omega3_epa", "Ômega 3 EPA", "mg", "omegas"],
  ["omega3_dha", "Ômega 3 DHA", "mg", "omegas"],
  ["omega6_total", "Ômega 6 total", "mg", "omegas"],
  ["omega6_la", "Ômega 6 ácido linoleico", "mg", "omegas"],
  ["omega6_gla", "Ômega 6 GLA", "mg", "omegas"],
  ["omega6_aa", "Ômega 6 ácido araquidônico", "mg", "omegas"],
  ["arginina", "Arginina", "mg", "aminoacidos"],
  ["histidina", "Histidina", "mg", "aminoacidos"],
  ["isoleucina", "Isoleucina", "mg", "aminoacidos"],
  ["leucina", "Leucina", "mg", "aminoacidos"],
  ["lisina", "Lisina", "mg", "aminoacidos"],
  ["metionina", "Metionina", "mg", "aminoacidos"],
  ["metionina_cistina", "Metionina + cistina", "mg", "aminoacidos"],
  ["cistina", "Cistina", "mg", "aminoacidos"],
  ["fenilalanina", "Fenilalanina", "mg", "aminoacidos"],
  ["fenilalanina_tirosina", "Fenilalanina + tirosina", "mg", "aminoacidos"],
  ["tirosina", "Tirosina", "mg", "aminoacidos"],
  ["treonina", "Treonina", "mg", "aminoacidos"],
  ["triptofano", "Triptofano", "mg", "aminoacidos"],
  ["valina", "Valina", "mg", "aminoacidos"],
  ["taurina", "Taurina", "mg", "aminoacidos"],
  ["alanina", "Alanina", "mg", "aminoacidos_ne"],
  ["asparagina", "Asparagina", "mg", "aminoacidos_ne"],
  ["ac_aspartico", "Ácido aspártico", "mg", "aminoacidos_ne"],
  ["cisteina", "Cisteína", "mg", "aminoacidos_ne"],
  ["ac_glutamico", "Ácido glutâmico", "mg", "aminoacidos_ne"],
  ["glutamina", "Glutamina", "mg", "aminoacidos_ne"],
  ["glicina", "Glicina", "mg", "aminoacidos_ne"],
  ["prolina", "Prolina", "mg", "aminoacidos_ne"],
  ["hidroxiprolina", "Hidroxiprolina", "mg", "aminoacidos_ne"],
  ["serina", "Serina", "mg", "aminoacidos_ne"],
  ["ornitina", "Ornitina", "mg", "aminoacidos_ne"],
  ["carnitina", "Carnitina", "mg", "outros"],
  ["beta_caroteno", "Betacaroteno", "mg", "outros"],
  ["beta_criptoxantina", "Betacriptoxantina", "mg", "outros"],
  ["licopeno", "Licopeno", "mg", "outros"],
  ["luteina", "Luteína", "mg", "outros"],
  ["zeaxantina", "Zeaxantina", "mg", "outros"],
  ["condroitina", "Sulfato de condroitina", "mg", "outros"],
  ["glucosamina", "Sulfato de glucosamina", "mg", "outros"],
  ["zeolita", "Zeólita", "mg", "outros"],
  ["purinas", "Purinas totais", "mg", "outros"],
];
const POSITION = new Map(CATALOGUE.map(([code], i) => [code, i]));
const NUTRIENT = new Map(CATALOGUE.map(([code, name, unit, group]) => [code, { code, name, unit, group }]));
const EVALUATION_GROUPS = ['geral', 'minerais', 'vitaminas', 'aminoacidos', 'omegas', 'fibras', 'outros'];
const GROUP_LABEL = { geral: 'Geral', minerais: 'Minerais', vitaminas: 'Vitaminas', aminoacidos: 'Aminoácidos',
  omegas: 'Ômegas', fibras: 'Fibras', outros: 'Outros' };
function evaluationGroup(code) {
  const g = NUTRIENT.get(code)?.group;
  if (['geral', 'lipidios', 'carboidratos'].includes(g)) return 'geral';
  if (['aminoacidos', 'aminoacidos_ne'].includes(g)) return 'aminoacidos';
  if (['fibras', 'minerais', 'vitaminas', 'omegas'].includes(g)) return g;
  return 'outros';
}
const COMPOSITES = { omega3_total: ['omega3_ala', 'omega3_epa', 'omega3_dha'],
  omega6_total: ['omega6_la', 'omega6_gla', 'omega6_aa'], metionina_cistina: ['metionina', 'cistina'],
  fenilalanina_tirosina: ['fenilalanina', 'tirosina'] };
const LABEL = { adequado: 'Adequado', abaixo: 'Abaixo', acima: 'Acima', sem_referencia: 'Sem referência', sem_dado: 'Sem dado' };
const byCatalogue = (a, b) => POSITION.get(a) - POSITION.get(b);

// A composition as composeMenu answers it, from recipe totals and energy.
function composition({ patientId = 'p1', totals, energyKcal, totalGrams = 1000, moisture = true, dryMatterGrams = 300 }) {
  const per1000kcal = {};
  const dryMatterPercent = {};
  if (energyKcal > 0) for (const [c, v] of Object.entries(totals)) per1000kcal[c] = (v * 1000) / energyKcal;
  if (moisture) for (const [c, v] of Object.entries(totals)) if (NUTRIENT.get(c)?.unit === 'g' && c !== 'umidade') dryMatterPercent[c] = (v / dryMatterGrams) * 100;
  return { patientId, menuId: 'm1', totalGrams, totals, energyKcal, atwater: 'modificado', dryMatterGrams,
    hasMoisture: moisture, per1000kcal, dryMatterPercent, mineralMatter: { ok: false, noData: [] } };
}

function evaluate(comp, table, changes = [], dayKcal) {
  const codes = Object.keys(table.per1000kcal).filter((c) => POSITION.has(c)).sort(byCatalogue);
  const unknownNutrients = Object.keys(table.per1000kcal).filter((c) => !POSITION.has(c));
  const has = (c) => c in table.per1000kcal;
  const e = { patientId: comp.patientId, profileId: table.id, checks: [], belowMin: [], aboveMax: [], missingData: [],
    belowOptimised: [], ratios: {}, unknownNutrients, validated: false };
  for (const code of codes) {
    if ((code === 'ag_linoleico' && has('omega6_la')) || (code === 'ag_araquidico' && has('omega6_aa'))) continue;
    const { min, max } = table.per1000kcal[code];
    const value = comp.per1000kcal[code] ?? 0;
    let status;
    if (!(code in comp.totals)) { status = 'sem_dado'; e.missingData.push(code); }
    else if (min === undefined && max === undefined) status = 'sem_referencia';
    else if (min !== undefined && value < min) { status = 'abaixo'; e.belowMin.push(code); }
    else if (max !== undefined && value > max) { status = 'acima'; e.aboveMax.push(code); }
    else status = 'adequado';
    const n = NUTRIENT.get(code);
    const check = { code, name: n.name, unit: n.unit, valuePer1000kcal: value, status, label: LABEL[status], meetsTableMinimum: false };
    if (min !== undefined) check.min = min;
    if (max !== undefined) check.max = max;
    if (min > 0) check.percentOfMin = (value / min) * 100;
    const change = changes.find((c) => c.code === code && c.applied);
    if (change && status === 'abaixo' && change.from.min !== undefined && change.to.min !== undefined
      && change.to.min > change.from.min && value >= change.from.min && value < change.to.min) {
      check.meetsTableMinimum = true;
      check.tableMin = change.from.min;
      e.belowOptimised.push(code);
    }
    if (dayKcal !== undefined) {
      if (status === 'abaixo') check.gapPerDay = { kind: 'falta', amount: ((min - value) * dayKcal) / 1000 };
      if (status === 'acima') check.gapPerDay = { kind: 'passa', amount: ((value - max) * dayKcal) / 1000 };
    }
    e.checks.push(check);
  }
  for (const [key, a, b] of [['calcio_fosforo', 'calcio', 'fosforo'], ['potassio_sodio', 'potassio', 'sodio'],
    ['zinco_cobre', 'zinco', 'cobre'], ['omega6_omega3', 'omega6_total', 'omega3_total'], ['epa_dha', 'omega3_epa', 'omega3_dha']]) {
    if (a in comp.totals && b in comp.totals && comp.totals[b] > 0) e.ratios[key] = comp.totals[a] / comp.totals[b];
  }
  if ('calcio' in comp.totals && 'fosforo' in comp.totals && comp.totals.fosforo > 0) e.calciumPhosphorusRatio = comp.totals.calcio / comp.totals.fosforo;
  return e;
}

// Numbers in warnings: 2 decimals below 10, 1 below 100, none above.
function display(x) {
  const a = Math.abs(x);
  let t = x.toFixed(a < 10 ? 2 : a < 100 ? 1 : 0);
  if (t.includes('.')) t = t.replace(/0+$/, '').replace(/\.$/, '');
  const [int, frac] = t.split('.');
  const sign = int.startsWith('-') ? '-' : '';
  const digits = int.replace('-', '').replace(/\B(?=(\d{3})+$)/g, '.');
  return sign + digits + (frac ? ',' + frac : '');
}
const inRange = (p) => Number.isFinite(p) && p >= -100 && p <= 5000;
const sub0 = (a, b) => (a === undefined || b === undefined ? undefined : Math.max(0, a - b));

function nutrientTable({ evaluation, composition: comp, dayKcal, percentages = {}, partial = [], obesity, rationOnly, rationName = 'ração' }) {
  if (evaluation.patientId !== comp.patientId) throw new Error('Avaliação e cardápio de pacientes diferentes.');
  const r = dayKcal / 1000;
  const invalid = [];
  let all;
  if (percentages.all !== undefined) {
    if (inRange(percentages.all)) all = percentages.all;
    else invalid.push({ scope: 'todos', key: '', name: '% para todos', value: percentages.all, message: 'Porcentagem para todos fora da faixa (de −100% a +5.000%).' });
  }
  const groupPct = {};
  for (const [g, p] of Object.entries(percentages.groups || {}).sort((a, b) => EVALUATION_GROUPS.indexOf(a[0]) - EVALUATION_GROUPS.indexOf(b[0]))) {
    if (inRange(p)) groupPct[g] = p;
    else invalid.push({ scope: 'grupo', key: g, name: GROUP_LABEL[g], value: p, message: `Porcentagem fora da faixa em ${GROUP_LABEL[g]} (de −100% a +5.000%).` });
  }
  const own = {};
  for (const [c, p] of Object.entries(percentages.nutrients || {}).sort((a, b) => byCatalogue(a[0], b[0]))) {
    const name = NUTRIENT.get(c).name;
    if (inRange(p)) own[c] = p;
    else invalid.push({ scope: 'nutriente', key: c, name, value: p, message: `Porcentagem fora da faixa em ${name} (de −100% a +5.000%).` });
  }
  let fiberPct;
  if (percentages.fiberDryMatter !== undefined) {
    const p = percentages.fiberDryMatter;
    if (Number.isFinite(p) && p >= 0 && p <= 80) fiberPct = p;
    else invalid.push({ scope: 'fibra', key: 'fibra_total', name: 'Fibra total (% MS)', value: p, message: 'Fibra na matéria seca: use de 0% a 80%.' });
  }
  if (fiberPct !== undefined && !(comp.hasMoisture && comp.dryMatterGrams > 0)) throw new Error('Sem dado de umidade nos alimentos: não dá para calcular a fibra na matéria seca.');
  const rows = [];
  const base = (code, status) => {
    const n = NUTRIENT.get(code);
    const row = { code, name: n.name, unit: n.unit, group: evaluationGroup(code), hasRequirement: false, status,
      aboveMax: false, partial: partial.includes(code), meetsTableMinimum: false };
    if (status !== 'sem_dado' && code in comp.per1000kcal) row.menuPerDay = comp.per1000kcal[code] * r;
    if (code in comp.dryMatterPercent) row.dmPercent = comp.dryMatterPercent[code];
    return row;
  };
  for (const c of evaluation.checks) {
    const row = base(c.code, c.status);
    if (c.status !== 'sem_dado' && row.menuPerDay === undefined) row.menuPerDay = c.valuePer1000kcal * r;
    row.hasRequirement = c.min !== undefined || c.max !== undefined;
    row.meetsTableMinimum = c.meetsTableMinimum;
    if (c.min !== undefined) row.minPerDay = c.min * r;
    if (c.max !== undefined) row.maxPerDay = c.max * r;
    row.deficitPerDay = sub0(row.minPerDay, row.menuPerDay);
    row.excessPerDay = sub0(row.menuPerDay, row.maxPerDay);
    if (row.minPerDay !== undefined) {
      row.pct = own[c.code] ?? groupPct[row.group] ?? all ?? 0;
      row.targetPerDay = row.minPerDay * (1 + row.pct / 100);
    }
    row.supplementPerDay = sub0(row.targetPerDay, row.menuPerDay);
    row.restrictPerDay = sub0(row.menuPerDay, row.maxPerDay);
    rows.push(row);
  }
  const listed = new Set(evaluation.checks.map((c) => c.code));
  for (const [code, , , group] of CATALOGUE) {
    if (!listed.has(code) && code in comp.per1000kcal && (group === 'fibras' || group === 'omegas' || code === 'biotina')) rows.push(base(code, 'sem_exigencia'));
  }
  if (fiberPct !== undefined) {
    const row = rows.find((x) => x.code === 'fibra_total');
    if (row) {
      row.targetDmPercent = fiberPct;
      row.targetPerDay = (fiberPct / 100) * ((comp.dryMatterGrams * dayKcal) / comp.energyKcal);
      row.supplementPerDay = sub0(row.targetPerDay, row.menuPerDay);
      row.restrictPerDay = sub0(row.menuPerDay, row.targetPerDay);
    }
  }
  for (const row of rows) row.aboveMax = row.targetPerDay !== undefined && row.maxPerDay !== undefined && row.targetPerDay > row.maxPerDay * 1.0005;
  for (const [code, parts] of Object.entries(COMPOSITES)) {
    const row = rows.find((x) => x.code === code);
    if (!row || row.supplementPerDay === undefined) continue;
    const sum = parts.reduce((s, p) => s + (rows.find((x) => x.code === p)?.supplementPerDay ?? 0), 0);
    if (sum > 0) row.supplementPerDay = Math.max(0, row.supplementPerDay - sum);
  }
  const out = { patientId: evaluation.patientId, profileId: evaluation.profileId, dayKcal };
  if (obesity) {
    if (!(obesity.referenceKcal > 0)) throw new Error('Energia inválida para a coluna de referência.');
    for (const row of rows) {
      if (row.minPerDay === undefined) continue;
      row.obesityMinPerDay = (row.minPerDay * obesity.referenceKcal) / dayKcal;
      row.belowObesityMin = row.menuPerDay !== undefined && row.menuPerDay < row.obesityMinPerDay;
    }
  }
  let rationNote;
  if (rationOnly) {
    const scale = dayKcal / rationOnly.dayEnergyKcal;
    for (const row of rows) {
      if (!(row.code in rationOnly.totals)) continue;
      row.rationPerDay = rationOnly.totals[row.code] * scale;
      if (row.minPerDay !== undefined && row.rationPerDay < row.minPerDay) row.rationGap = { kind: 'falta', amount: row.minPerDay - row.rationPerDay };
      else if (row.maxPerDay !== undefined && row.rationPerDay > row.maxPerDay) row.rationGap = { kind: 'passa', amount: row.rationPerDay - row.maxPerDay };
    }
    rationNote = `Mix feeding: a coluna "Só a ração" mostra como ficariam os nutrientes se as mesmas ${display(dayKcal)} kcal da mistura viessem só de ${rationName} (${display(rationOnly.gramsPerDay * scale)} g por dia). Hoje a ração dá ${display(rationOnly.sharePct)}% das kcal do cardápio.`;
  }
  rows.sort((a, b) => EVALUATION_GROUPS.indexOf(a.group) - EVALUATION_GROUPS.indexOf(b.group) || byCatalogue(a.code, b.code));
  for (const row of rows) for (const k of Object.keys(row)) if (row[k] === undefined) delete row[k];
  const aboveRows = rows.filter((x) => x.aboveMax);
  const warnings = [];
  if (aboveRows.length) warnings.push(`Com a % marcada, a meta passa do máximo (limite legal/nutricional da FEDIAF): ${aboveRows.map((x) => `${x.name} ${display(x.targetPerDay)} ${x.unit} (máx. ${display(x.maxPerDay)})`).join(', ')}. Confira antes de prescrever.`);
  if (invalid.length) warnings.push(`Porcentagem fora da faixa (use de −100% a 5.000%; fibra de 0% a 80%), por isso não foi usada: ${invalid.map((i) => `${i.name} (${String(i.value).replace('.', ',')}%)`).join(', ')}. Corrija o valor; o resto da tabela continua valendo.`);
  Object.assign(out, { rows, aboveMaxRows: aboveRows.map((x) => x.code), invalidPercentages: invalid, warnings, validated: false });
  if (obesity) out.obesity = { ...obesity, note: `Restrição de energia: a coluna "${obesity.label}" mostra o mínimo de cada nutriente para ${display(obesity.referenceKcal)} kcal por dia. O que o cardápio der abaixo dele fica em vermelho.` };
  if (rationOnly) out.ration = { label: 'Só a ração', note: rationNote };
  return out;
}
const tableCase = (name, args) => {
  try { ok(`nutrientTable: ${name}`, 'nutrientTable', args, nutrientTable(args)); } catch (e) { err(`nutrientTable: ${name}`, 'nutrientTable', args, e.message); }
};

// ---------------- requirement tables and adequacy ----------------
const LISTINGS = [
  { id: 'b2', name: 'FEDIAF — Cão adulto', species: 'cao', life_stage: 'adulto', active: true },
  { id: 'a9', name: 'AAFCO — Cão adulto', species: 'cao', life_stage: 'adulto', active: false },
  { id: 'b1', name: 'FEDIAF — Cão adulto', species: 'cao', life_stage: 'adulto' },
  { id: 'c1', name: 'FEDIAF — Filhote de cão', species: 'cao', life_stage: 'filhote', active: true },
  { id: 'g1', name: 'FEDIAF — Gato adulto', species: 'gato', life_stage: 'adulto', active: true },
  { id: 'r1', name: 'FEDIAF — Cadela em gestação e lactação', species: 'cao', life_stage: 'reproducao', active: true },
];
const choose = (name, args, expected) => ok(`chooseRequirementTable: ${name}`, 'chooseRequirementTable', args, expected);
choose('name then id order decides between tables of the life stage', { tables: LISTINGS, species: 'cao', lifeStage: 'adulto' }, { id: 'b1', changed: true });
choose('the same choice whatever order the rows came in', { tables: [...LISTINGS].reverse(), species: 'cao', lifeStage: 'adulto', storedId: 'b1' }, { id: 'b1', changed: false });
choose('the life-stage table replaces the stored one', { tables: LISTINGS, species: 'cao', lifeStage: 'filhote', storedId: 'b2' }, { id: 'c1', changed: true });
choose('without a life-stage table the stored one stays', { tables: LISTINGS, species: 'gato', lifeStage: 'filhote', storedId: 'x7' }, { id: 'x7', changed: false });
choose('without either, the first of the species', { tables: LISTINGS, species: 'gato', lifeStage: 'filhote' }, { id: 'g1', changed: true });
choose('a reproduction table is never the choice for a plain adult', { tables: LISTINGS, species: 'cao', lifeStage: 'adulto', condition: 'castrado' }, { id: 'b1', changed: true });
choose('a gestating female takes the reproduction table', { tables: LISTINGS, species: 'cao', lifeStage: 'adulto', condition: 'gestante', storedId: 'b1' }, { id: 'r1', changed: true });
choose('a lactating female takes the reproduction table', { tables: LISTINGS, species: 'cao', lifeStage: 'adulto', condition: 'lactante' }, { id: 'r1', changed: true });
choose('without a reproduction table a lactating female takes her life stage', { tables: LISTINGS, species: 'gato', lifeStage: 'adulto', condition: 'lactante' }, { id: 'g1', changed: true });
choose('an inactive table is never chosen', { tables: [LISTINGS[1]], species: 'cao', lifeStage: 'adulto' }, { id: null, changed: false });

// A dog's day: recipe totals for 1250 kcal.
const TOTALS = { proteina: 70, fibra_total: 1, calcio: 1500, fosforo: 1300, sodio: 250, potassio: 2000, vit_d: 500,
  omega3_epa: 50, omega3_dha: 40, omega3_ala: 100, omega3_total: 190, omega6_la: 3000, ag_linoleico: 3.5,
  metionina: 1000, cistina: 400, metionina_cistina: 1400, biotina: 20, fos: 300, zinco: 15, cobre: 1.5, ag_araquidico: 0.2 };
const C1 = composition({ totals: TOTALS, energyKcal: 1250 });
const DOG_TABLE = { id: 'fediaf', name: 'FEDIAF — Cão adulto', per1000kcal: {
  proteina: { min: 45 }, fibra_total: { min: 1 }, calcio: { min: 1000, max: 2500 }, fosforo: { min: 750, max: 4000 },
  sodio: { min: 200 }, potassio: { min: 1000 }, vit_d: { min: 110, max: 320 }, omega3_total: { min: 300 },
  omega3_epa: { min: 100 }, omega3_dha: { min: 100 }, metionina_cistina: { min: 1200 }, taurina: { min: 100 },
  ag_linoleico: { min: 2 }, omega6_la: { min: 2000 }, ag_araquidico: { min: 0.1 }, zinco: {}, cobre: { min: 1.5, max: 5 },
  xyz_antigo: { min: 1 } } };
const evaluateCase = (name, args, changes) => ok(`evaluateMenu: ${name}`, 'evaluateMenu', args,
  evaluate(args.composition, args.table, changes ?? args.changes, args.dayKcal));
evaluateCase('a dog menu against its table, gaps per day', { composition: C1, table: DOG_TABLE, dayKcal: 2000 });
evaluateCase('min 1.0, menu 0.8, 2000 kcal: abaixo, falta 0.4 per day, 80 % of the minimum',
  { composition: composition({ totals: { fibra_total: 0.8 }, energyKcal: 1000 }), table: { id: 't', name: 'T', per1000kcal: { fibra_total: { min: 1.0 } } }, dayKcal: 2000 });
{
  const merged = merge({ patientId: 'p1', species: 'cao', table: DOG_TABLE, diseases: ['cao_drc_2'], applied: ['calcio', 'potassio'] });
  evaluateCase('a kidney guideline applied: calcium meets the table minimum only', {
    composition: C1, table: merged.profile, changes: merged.changes, dayKcal: 1250 });
}
evaluateCase('a menu without energy: values 0', { composition: composition({ totals: { calcio: 10 }, energyKcal: 0 }), table: DOG_TABLE });
err('evaluateMenu: an unknown nutrient in the changes', 'evaluateMenu',
  { composition: C1, table: DOG_TABLE, changes: [{ code: 'xyz', from: {}, to: { min: 1 }, applied: true }] }, 'Nutriente desconhecido: xyz', 'Error');

const E1 = evaluate(C1, DOG_TABLE, [], 2000);
tableCase('40 % for all, a partial nutrient', { evaluation: E1, composition: C1, dayKcal: 2000, percentages: { all: 40 }, partial: ['calcio'] });
{
  const comp = composition({ totals: { fibra_total: 0.8, calcio: 900 }, energyKcal: 1000 });
  const table = { id: 't', name: 'T', per1000kcal: { fibra_total: { min: 1.0 }, calcio: { min: 1000 } } };
  const e = evaluate(comp, table);
  tableCase('min 1.0 at 40 %: target 2.8 g per day, supplement 1.2', { evaluation: e, composition: comp, dayKcal: 2000, percentages: { all: 40 } });
  tableCase('6000 % on one row is ignored and listed, the others keep theirs', { evaluation: e, composition: comp, dayKcal: 2000, percentages: { all: 40, nutrients: { calcio: 6000 } } });
  tableCase('out-of-range percentages for all and for a group', { evaluation: e, composition: comp, dayKcal: 2000, percentages: { all: -150, groups: { minerais: 5000.5, fibras: 10 }, nutrients: { fibra_total: 12.5 } } });
  tableCase('a fibre target out of range is listed', { evaluation: e, composition: comp, dayKcal: 2000, percentages: { fiberDryMatter: 90 } });
  tableCase('the fibre target in % of dry matter', { evaluation: e, composition: comp, dayKcal: 2000, percentages: { fiberDryMatter: 5 } });
  const dry = composition({ totals: { fibra_total: 0.8, calcio: 900 }, energyKcal: 1000, moisture: false });
  tableCase('a fibre target without moisture data fails the table', { evaluation: evaluate(dry, table), composition: dry, dayKcal: 2000, percentages: { fiberDryMatter: 5 } });
  tableCase('another patient', { evaluation: e, composition: { ...comp, patientId: 'p9' }, dayKcal: 2000 });
  err('nutrientTable: a day without energy', 'nutrientTable', { evaluation: e, composition: comp, dayKcal: 0 },
    'O cardápio precisa ter energia para calcular a tabela de nutrientes.');
  err('nutrientTable: an unknown nutrient among the percentages', 'nutrientTable',
    { evaluation: e, composition: comp, dayKcal: 2000, percentages: { nutrients: { xyz: 10 } } }, 'Nutriente desconhecido: xyz', 'Error');
}
{
  // Omega-3 total needs 300 mg while EPA and DHA need 100 mg each.
  const comp = composition({ totals: { omega3_total: 150, omega3_epa: 50, omega3_dha: 40, omega3_ala: 60 }, energyKcal: 1000 });
  const table = { id: 't', name: 'T', per1000kcal: { omega3_total: { min: 450 }, omega3_epa: { min: 150 }, omega3_dha: { min: 140 } } };
  tableCase('a composite supplement is reduced by its parts', { evaluation: evaluate(comp, table), composition: comp, dayKcal: 1000 });
}
{
  const comp = composition({ totals: { vit_d: 100, cobre: 2, zinco: 20 }, energyKcal: 1000 });
  const table = { id: 't', name: 'T', per1000kcal: { vit_d: { min: 110, max: 320 }, cobre: { min: 2, max: 2.0008 }, zinco: { min: 10, max: 40 } } };
  tableCase('targets above the maximum are flagged, never capped', { evaluation: evaluate(comp, table), composition: comp, dayKcal: 1000,
    percentages: { nutrients: { vit_d: 200, cobre: 0.04 }, groups: { minerais: 300 } } });
}

const obesityCase = (name, args, expected) => ok(`obesityReference: ${name}`, 'obesityReference', args, expected);
obesityCase('a dog fed by a factor below 95', { species: 'cao', energyFactor: 80, idealWeightKg: 10 },
  { factor: 95, referenceKcal: 95 * Math.pow(10, 0.75), label: 'Mín. fator 95' });
obesityCase('a dog at factor 95 has none', { species: 'cao', energyFactor: 95, idealWeightKg: 10 }, null);
obesityCase('an obese cat', { species: 'gato', energySource: 'Gato obeso: 0,8 × 70 × peso ideal^0,75', idealWeightKg: 4 },
  { factor: 85, referenceKcal: 85 * Math.pow(4, 0.67), label: 'Mín. fator 85' });
obesityCase('a cat by another formula has none', { species: 'gato', energySource: 'Gato adulto', energyFactor: 50, idealWeightKg: 4 }, null);
err('obesityReference: without the ideal weight', 'obesityReference', { species: 'cao', energyFactor: 70 },
  'Coluna da obesidade: cadastre o peso ideal do paciente.');
{
  const obesity = { factor: 95, referenceKcal: 95 * Math.pow(10, 0.75), label: 'Mín. fator 95' };
  tableCase('the obesity column', { evaluation: E1, composition: C1, dayKcal: 600, obesity });
  tableCase('an obesity column without energy', { evaluation: E1, composition: C1, dayKcal: 600, obesity: { ...obesity, referenceKcal: 0 } });
  const rationOnly = { scale: 2, totals: { calcio: 1000, fosforo: 5000, sodio: 300, proteina: 50 }, gramsPerDay: 150, sharePct: 62.5,
    rationEnergyKcal: 500, dayEnergyKcal: 1000, validated: false };
  tableCase('the ration-only column', { evaluation: E1, composition: C1, dayKcal: 1250, rationOnly, rationName: 'Ração Renal Seca' });
}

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
