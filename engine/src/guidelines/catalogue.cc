// The guideline table: thirty diseases with nutrient targets per 1000 kcal
// and a calorie distribution, then the conditions that are only recorded.
#include <cmath>
#include <deque>
#include <limits>

#include "zelvana/guidelines.h"

namespace zelvana::guidelines {
namespace {

// Marks an open side of a bound. B tests it with std::isnan, because NaN compares unequal even to
// itself.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Sets a side of the Bounds only when the given number is not kNone; an open side keeps the
// default value that Bounds gives it.
Bounds B(double min, double max) {
  Bounds b;
  if (!std::isnan(min)) b.min = min;
  if (!std::isnan(max)) b.max = max;
  return b;
}

// Targets: at least (Ge), at most (Le), a range (Rg).
Target Ge(std::string_view code, double min, std::string_view note, std::string_view note_es) {
  // Only the floor is set: Ge("taurina", 500, ...) gives a minimum of 500 per 1000 kcal and no
  // maximum.
  return {code, B(min, kNone), note, note_es};
}
Target Le(std::string_view code, double max, std::string_view note, std::string_view note_es) {
  // Only the ceiling is set: Le("fosforo", 800, ...) gives a maximum of 800 and no minimum.
  return {code, B(kNone, max), note, note_es};
}
Target Rg(std::string_view code, double min, double max, std::string_view note,
          std::string_view note_es) {
  // Both sides are set: Rg("sodio", 240, 400, ...) gives min 240 and max 400.
  return {code, B(min, max), note, note_es};
}

// P, G and C bounds in % of energy; kNone for an open side.
Distribution D(double p_min, double p_max, double g_min, double g_max, double c_min, double c_max) {
  // The arguments go in pairs in P, G, C order. D(25, 30, kNone, 15, 65, kNone) gives P 25 to 30,
  // G at most 15 and C at least 65, as used for linfangiectasia.
  return {B(p_min, p_max), B(g_min, g_max), B(c_min, c_max)};
}

// The six display texts of one guideline, passed together to G or to the registry loop: Portuguese
// group, name and short name first, then their Spanish twins in the same order.
struct Names {
  std::string_view group, name, short_name, group_es, name_es, short_es;
};

// Species comes from the code prefix: "gato_cardio" gives "gato", and any other code, every "cao_"
// one included, gives "cao". Fields not set here, registry_only among them, keep their defaults.
Guideline G(std::string_view code, Names n, Distribution d, std::vector<Target> targets) {
  Guideline g;
  g.code = code;
  g.species = code.starts_with("gato_") ? "gato" : "cao";
  g.group = n.group;
  g.name = n.name;
  g.short_name = n.short_name;
  g.group_es = n.group_es;
  g.name_es = n.name_es;
  g.short_es = n.short_es;
  g.targets = std::move(targets);
  g.distribution = d;
  return g;
}

// Group names with their Spanish twins.
constexpr std::string_view kCardio = "Cardiopatias", kCardioEs = "Cardiopatías";
// Each group text is shared by targeted guidelines and registry rows, so members of one group
// carry identical group strings in both languages.
constexpr std::string_view kRenal = "Doença renal (DRC)", kRenalEs = "Enfermedad renal (ERC)";
constexpr std::string_view kOnco = "Oncologia", kOncoEs = "Oncología";
constexpr std::string_view kDigest = "Trato digestório", kDigestEs = "Tracto digestivo";
constexpr std::string_view kEndo = "Endocrinopatias", kEndoEs = "Endocrinopatías";
constexpr std::string_view kPancreas = "Pâncreas", kPancreasEs = "Páncreas";
constexpr std::string_view kNeuro = "Neurologia", kNeuroEs = "Neurología";
constexpr std::string_view kDerma = "Dermatologia", kDermaEs = "Dermatología";
constexpr std::string_view kLiver = "Fígado", kLiverEs = "Hígado";
constexpr std::string_view kUro = "Urolitíase", kUroEs = "Urolitiasis";

// Notes repeated by several guidelines.
constexpr std::string_view kVitD800Ideal =
    "Vitamina D3 800 UI/1.000 kcal até os níveis plasmáticos ideais.";
constexpr std::string_view kVitD800IdealEs =
    "Vitamina D3 800 UI/1.000 kcal hasta los niveles plasmáticos ideales.";
// Notes used by more than one guideline live in one constant per language, so every guideline that
// cites them shows the same words.
constexpr std::string_view kVitD800To1600 =
    "Vitamina D3 800 a 1.600 UI/1.000 kcal; acima de 800 UI acompanhar com exames.";
constexpr std::string_view kVitD800To1600Es =
    "Vitamina D3 800 a 1.600 UI/1.000 kcal; por encima de 800 UI, controlar con exámenes.";
constexpr std::string_view kCarnitine300To400 = "L-carnitina 300 a 400 mg/1.000 kcal.";
constexpr std::string_view kCarnitine300To400Es = "L-carnitina 300 a 400 mg/1.000 kcal.";
constexpr std::string_view kEpa = "EPA 700 mg/1.000 kcal.";
constexpr std::string_view kEpaEs = "EPA 700 mg/1.000 kcal.";
constexpr std::string_view kDha = "DHA 460 mg/1.000 kcal.";
constexpr std::string_view kDhaEs = "DHA 460 mg/1.000 kcal.";
constexpr std::string_view kTaurine500 = "Taurina otimizada 500 mg/1.000 kcal.";
constexpr std::string_view kTaurine500Es = "Taurina optimizada 500 mg/1.000 kcal.";
constexpr std::string_view kPhosphorus1000 = "Fósforo 1.000 mg/1.000 kcal (validar com exames).";
constexpr std::string_view kPhosphorus1000Es =
    "Fósforo 1.000 mg/1.000 kcal (validar con exámenes).";
constexpr std::string_view kArginine650 = "L-arginina otimizada 650 mg/1.000 kcal.";
constexpr std::string_view kArginine650Es = "L-arginina optimizada 650 mg/1.000 kcal.";
constexpr std::string_view kCalcium1250Exams =
    "Cálcio mínimo 1.250 mg/1.000 kcal (validar com exames).";
constexpr std::string_view kCalcium1250ExamsEs =
    "Calcio mínimo 1.250 mg/1.000 kcal (validar con exámenes).";
constexpr std::string_view kCalcium1500Exams =
    "Cálcio mínimo 1.500 mg/1.000 kcal (validar com exames).";
constexpr std::string_view kCalcium1500ExamsEs =
    "Calcio mínimo 1.500 mg/1.000 kcal (validar con exámenes).";

// The order of push_back calls is the catalogue order that GuidelinesOf returns: the 19 dog
// guidelines, then the 11 cat ones, then 26 registry rows alternating cao and gato.
std::vector<Guideline> Build() {
  std::vector<Guideline> all;
  // ---- dogs ----
  all.push_back(
      G("cao_cardio_leve",
        {kCardio, "Cardiopatia leve", "Cardio leve", kCardioEs, "Cardiopatía leve", "Cardio leve"},
        D(30, 33, 35, 40, 25, 33),
        {Ge("taurina", 500, kTaurine500, kTaurine500Es),
         Ge("vit_d", 800, kVitD800Ideal, kVitD800IdealEs),
         Le("fosforo", 1000, kPhosphorus1000, kPhosphorus1000Es),
         Ge("arginina", 650, kArginine650, kArginine650Es),
         Rg("sodio", 500, 1000, "Reduzir sódio 500 a 1.000 mg/1.000 kcal (validar com exames).",
            "Reducir sodio 500 a 1.000 mg/1.000 kcal (validar con exámenes)."),
         Ge("magnesio", 220, "Magnésio otimizado 220 mg/1.000 kcal (validar com exames).",
            "Magnesio optimizado 220 mg/1.000 kcal (validar con exámenes)."),
         Rg("potassio", 1250, 1400, "Potássio 1.250 a 1.400 mg/1.000 kcal (validar com exames).",
            "Potasio 1.250 a 1.400 mg/1.000 kcal (validar con exámenes)."),
         Ge("calcio", 1250, "Cálcio 1.250 mg/1.000 kcal.", "Calcio 1.250 mg/1.000 kcal."),
         Rg("carnitina", 300, 400, kCarnitine300To400, kCarnitine300To400Es)}));
  // Shares the distribution and most targets with the mild form. Sodium here is only a ceiling of
  // 250 rather than a 500 to 1000 range, magnesium gains a 250 ceiling, and potassium moves up to
  // 1300 to 1500.
  all.push_back(G(
      "cao_cardio_grave",
      {kCardio, "Cardiopatia moderada ou grave", "Cardio grave", kCardioEs,
       "Cardiopatía moderada o grave", "Cardio grave"},
      D(30, 33, 35, 40, 25, 33),
      {Ge("taurina", 500, kTaurine500, kTaurine500Es),
       Ge("vit_d", 800, kVitD800Ideal, kVitD800IdealEs),
       Le("fosforo", 1000, kPhosphorus1000, kPhosphorus1000Es),
       Ge("arginina", 650, kArginine650, kArginine650Es),
       Le("sodio", 250, "Reduzir sódio 250 mg/1.000 kcal (validar com exames).",
          "Reducir sodio 250 mg/1.000 kcal (validar con exámenes)."),
       Rg("magnesio", 220, 250,
          "Magnésio 220 a 250 mg/1.000 kcal com diuréticos (validar com exames).",
          "Magnesio 220 a 250 mg/1.000 kcal con diuréticos (validar con exámenes)."),
       Rg("potassio", 1300, 1500, "Potássio 1.300 a 1.500 mg/1.000 kcal (validar com exames).",
          "Potasio 1.300 a 1.500 mg/1.000 kcal (validar con exámenes)."),
       Ge("calcio", 1250, "Cálcio mínimo 1.250 mg/1.000 kcal.",
          "Calcio mínimo 1.250 mg/1.000 kcal."),
       Ge("carnitina", 300, "L-carnitina 300 mg/1.000 kcal.", "L-carnitina 300 mg/1.000 kcal.")}));
  // Across the three dog renal stages the phosphorus limit tightens from at most 800, to at most
  // 700, to a 350 to 600 range, while P drops from 20–25 to 13–15 % of energy.
  all.push_back(
      G("cao_drc_1", {kRenal, "DRC IRIS 1", "IRIS 1", kRenalEs, "ERC IRIS 1", "IRIS 1"},
        D(20, 25, 30, 40, 35, 40),
        {Le("fosforo", 800, "Redução do fósforo 800 mg/1.000 kcal (validar com exames).",
            "Reducción del fósforo 800 mg/1.000 kcal (validar con exámenes)."),
         Rg("potassio", 1250, 1500, "Potássio 1.250 a 1.500 mg/1.000 kcal (validar com exames).",
            "Potasio 1.250 a 1.500 mg/1.000 kcal (validar con exámenes)."),
         Ge("magnesio", 130, "Magnésio 130 mg/1.000 kcal (validar com exames).",
            "Magnesio 130 mg/1.000 kcal (validar con exámenes)."),
         Rg("sodio", 240, 500, "Sódio 240 a 500 mg/1.000 kcal (validar com exames).",
            "Sodio 240 a 500 mg/1.000 kcal (validar con exámenes)."),
         Rg("calcio", 1250, 1500, "Cálcio 1.250 a 1.500 mg/1.000 kcal (validar com exames).",
            "Calcio 1.250 a 1.500 mg/1.000 kcal (validar con exámenes).")}));
  // Stage 2 is the only dog renal stage here with a vitamin D floor (600) and with potassium as a
  // floor alone (at least 1500).
  all.push_back(
      G("cao_drc_2", {kRenal, "DRC IRIS 2", "IRIS 2", kRenalEs, "ERC IRIS 2", "IRIS 2"},
        D(15, 20, 35, 40, 40, 45),
        {Le("fosforo", 700, "Redução do fósforo 700 mg/1.000 kcal (validar com exames).",
            "Reducción del fósforo 700 mg/1.000 kcal (validar con exámenes)."),
         Ge("potassio", 1500, "Potássio 1.500 mg/1.000 kcal (validar com exames).",
            "Potasio 1.500 mg/1.000 kcal (validar con exámenes)."),
         Ge("magnesio", 280, "Magnésio 280 mg/1.000 kcal (validar com exames).",
            "Magnesio 280 mg/1.000 kcal (validar con exámenes)."),
         Rg("sodio", 250, 500, "Sódio 250 a 500 mg/1.000 kcal (validar com exames).",
            "Sodio 250 a 500 mg/1.000 kcal (validar con exámenes)."),
         Ge("calcio", 1250, kCalcium1250Exams, kCalcium1250ExamsEs),
         Ge("vit_d", 600, "Vitamina D3 600 UI/1.000 kcal.", "Vitamina D3 600 UI/1.000 kcal.")}));
  // Stage 3–4 states every mineral as a two-sided range except calcium, which has only a floor of
  // 1250.
  all.push_back(G(
      "cao_drc_34", {kRenal, "DRC IRIS 3 e 4", "IRIS 3–4", kRenalEs, "ERC IRIS 3 y 4", "IRIS 3–4"},
      D(13, 15, 40, 45, 30, 40),
      {Rg("fosforo", 350, 600, "Redução do fósforo 350 a 600 mg/1.000 kcal (validar com exames).",
          "Reducción del fósforo 350 a 600 mg/1.000 kcal (validar con exámenes)."),
       Rg("potassio", 1540, 1800, "Potássio 1.540 a 1.800 mg/1.000 kcal (validar com exames).",
          "Potasio 1.540 a 1.800 mg/1.000 kcal (validar con exámenes)."),
       Rg("magnesio", 140, 200, "Magnésio 140 a 200 mg/1.000 kcal (validar com exames).",
          "Magnesio 140 a 200 mg/1.000 kcal (validar con exámenes)."),
       Rg("sodio", 240, 400, "Sódio 240 a 400 mg/1.000 kcal (validar com exames).",
          "Sodio 240 a 400 mg/1.000 kcal (validar con exámenes)."),
       Ge("calcio", 1250, kCalcium1250Exams, kCalcium1250ExamsEs)}));
  // C is 25 to 25, so both sides of the carbohydrate bound are 25.
  all.push_back(G(
      "cao_cancer", {kOnco, "Câncer (oncológico)", "Onco", kOncoEs, "Cáncer (oncológico)", "Onco"},
      D(30, 35, 40, 45, 25, 25),
      {Rg("sodio", 250, 400, "Reduzir sódio 250 a 400 mg/1.000 kcal (validar com exames).",
          "Reducir sodio 250 a 400 mg/1.000 kcal (validar con exámenes)."),
       Rg("potassio", 1500, 1800, "Potássio 1.500 a 1.800 mg/1.000 kcal (validar com exames).",
          "Potasio 1.500 a 1.800 mg/1.000 kcal (validar con exámenes)."),
       Ge("calcio", 1250, kCalcium1250Exams, kCalcium1250ExamsEs),
       Ge("vit_d", 800, kVitD800To1600, kVitD800To1600Es)}));
  // The only target is a vitamin D floor of 800; its note speaks of up to 1,600 IU, but that
  // figure is not set as a maximum.
  all.push_back(G("cao_dii",
                  {kDigest, "Doença inflamatória intestinal", "DII", kDigestEs,
                   "Enfermedad inflamatoria intestinal", "EII"},
                  D(30, 33, 35, 40, 25, 33), {Ge("vit_d", 800, kVitD800To1600, kVitD800To1600Es)}));
  // Same distribution as inflammatory bowel disease; only the vitamin D floor differs, at 1000
  // instead of 800.
  all.push_back(G(
      "cao_colite", {kDigest, "Colite", "Colite", kDigestEs, "Colitis", "Colitis"},
      D(30, 33, 35, 40, 25, 33),
      {Ge("vit_d", 1000, "Vitamina D3 1.000 UI/1.000 kcal; acima de 800 UI acompanhar com exames.",
          "Vitamina D3 1.000 UI/1.000 kcal; por encima de 800 UI, controlar con "
          "exámenes.")}));
  // The only dog distribution with open sides: G has no minimum and C has no maximum.
  all.push_back(
      G("cao_linfangiectasia",
        {kDigest, "Linfangiectasia", "Linfangiectasia", kDigestEs, "Linfangiectasia",
         "Linfangiectasia"},
        D(25, 30, kNone, 15, 65, kNone),
        {Ge("vit_d", 800, "Vitamina D3 800 UI/1.000 kcal.", "Vitamina D3 800 UI/1.000 kcal.")}));
  // Each pair of bounds is equal (P 38, G 35, C 25), so each share has a single value rather than
  // a span.
  all.push_back(G("cao_resistencia_insulinica",
                  {kEndo, "Obesidade / resistência insulínica", "Resist. insulínica", kEndoEs,
                   "Obesidad / resistencia a la insulina", "Resist. insulina"},
                  D(38, 38, 35, 35, 25, 25),
                  {Rg("carnitina", 300, 400, kCarnitine300To400, kCarnitine300To400Es),
                   Ge("vit_d", 800, kVitD800Ideal, kVitD800IdealEs)}));
  // The distribution uses fractional percentages, e.g. G and C each run from 32.5 to 33.
  all.push_back(G("cao_diabetes", {kEndo, "Diabetes", "Diabetes", kEndoEs, "Diabetes", "Diabetes"},
                  D(33, 35, 32.5, 33, 32.5, 33),
                  {Rg("carnitina", 300, 400, kCarnitine300To400, kCarnitine300To400Es),
                   Ge("vit_d", 800, kVitD800Ideal, kVitD800IdealEs)}));
  // G is fixed at 20 and P and C at 40 each.
  all.push_back(G("cao_lipemia",
                  {kEndo, "Lipemia elevada (low fat)", "Lipemia", kEndoEs,
                   "Lipemia elevada (bajo en grasa)", "Lipemia"},
                  D(40, 40, 20, 20, 40, 40),
                  {Rg("carnitina", 300, 400, kCarnitine300To400, kCarnitine300To400Es),
                   Ge("vit_d", 800, kVitD800Ideal, kVitD800IdealEs)}));
  // P 28–35, G 25–33, C 35–40, with one vitamin D floor of 1000.
  all.push_back(G(
      "cao_ipe",
      {kPancreas, "Insuficiência pancreática exócrina", "IPE", kPancreasEs,
       "Insuficiencia pancreática exocrina", "IPE"},
      D(28, 35, 25, 33, 35, 40),
      {Ge("vit_d", 1000, "Vitamina D3 1.000 UI/1.000 kcal.", "Vitamina D3 1.000 UI/1.000 kcal.")}));
  // The target checks only the 800 floor; the 1,600 figure appears in the note text alone.
  all.push_back(G("cao_pancreatite",
                  {kPancreas, "Pancreatite aguda", "Pancreatite", kPancreasEs, "Pancreatitis aguda",
                   "Pancreatitis"},
                  D(28, 35, 13, 15, 45, 55),
                  {Ge("vit_d", 800,
                      "Vitamina D3: a diretriz cita 1.600 UI/1.000 kcal até os níveis plasmáticos "
                      "ideais; acima de 800 UI acompanhar com exames.",
                      "Vitamina D3: la directriz cita 1.600 UI/1.000 kcal hasta los niveles "
                      "plasmáticos ideales; por encima de 800 UI, controlar con exámenes.")}));
  // Vitamin D is a range here, 800 to 1000, rather than a floor.
  all.push_back(G("cao_neuro",
                  {kNeuro, "Disfunção cognitiva / epilepsia", "Neuro", kNeuroEs,
                   "Disfunción cognitiva / epilepsia", "Neuro"},
                  D(25, 33, 35, 40, 25, 33),
                  {Rg("vit_d", 800, 1000, "Vitamina D3 800 a 1.000 UI/1.000 kcal.",
                      "Vitamina D3 800 a 1.000 UI/1.000 kcal.")}));
  // P, G and C are each given as a single value (32.5, 35, 32.5).
  all.push_back(G("cao_atopia",
                  {kDerma, "Atopia (dieta de exclusão)", "Atopia", kDermaEs,
                   "Atopia (dieta de exclusión)", "Atopia"},
                  D(32.5, 32.5, 35, 35, 32.5, 32.5),
                  {Ge("vit_d", 800, kVitD800To1600, kVitD800To1600Es)}));
  // No targets, yet registry_only stays at its default; the entry still carries a distribution (P
  // 13–15, G 30–40, C 30–45).
  all.push_back(
      G("cao_shunt",
        {kLiver, "Shunt portossistêmico", "Shunt", kLiverEs, "Shunt portosistémico", "Shunt"},
        D(13, 15, 30, 40, 30, 45), {}));
  // Phosphorus is a floor of 1000 here, not a ceiling as in the renal and cardiac entries.
  all.push_back(
      G("cao_oxalato",
        {kUro, "Urolitíase de oxalato de cálcio", "Oxalato", kUroEs,
         "Urolitiasis de oxalato de calcio", "Oxalato"},
        D(25, 30, 35, 40, 35, 40),
        {Ge("calcio", 1250, "Cálcio mínimo 1.250 mg/1.000 kcal.",
            "Calcio mínimo 1.250 mg/1.000 kcal."),
         Ge("vit_d", 400, "Vitamina D3 400 UI/1.000 kcal.", "Vitamina D3 400 UI/1.000 kcal."),
         Ge("fosforo", 1000, "Fósforo mínimo 1.000 mg/1.000 kcal.",
            "Fósforo mínimo 1.000 mg/1.000 kcal."),
         Rg("sodio", 400, 800, "Sódio 400 a 800 mg/1.000 kcal.", "Sodio 400 a 800 mg/1.000 kcal."),
         Rg("potassio", 1250, 1700, "Potássio 1.250 a 1.700 mg/1.000 kcal.",
            "Potasio 1.250 a 1.700 mg/1.000 kcal.")}));
  // Differs from the oxalate entry in vitamin D (600), phosphorus (800 to 900 range) and potassium
  // (a floor only).
  all.push_back(
      G("cao_estruvita",
        {kUro, "Urolitíase por estruvita", "Estruvita", kUroEs, "Urolitiasis por estruvita",
         "Estruvita"},
        D(25, 30, 35, 40, 35, 40),
        {Ge("calcio", 1250, "Cálcio mínimo 1.250 mg/1.000 kcal.",
            "Calcio mínimo 1.250 mg/1.000 kcal."),
         Ge("vit_d", 600, "Vitamina D3 600 UI/1.000 kcal.", "Vitamina D3 600 UI/1.000 kcal."),
         Rg("fosforo", 800, 900, "Fósforo 800 a 900 mg/1.000 kcal.",
            "Fósforo 800 a 900 mg/1.000 kcal."),
         Rg("sodio", 400, 800, "Sódio 400 a 800 mg/1.000 kcal.", "Sodio 400 a 800 mg/1.000 kcal."),
         Ge("potassio", 1250, "Potássio mínimo 1.250 mg/1.000 kcal.",
            "Potasio mínimo 1.250 mg/1.000 kcal.")}));
  // ---- cats ----
  all.push_back(
      G("gato_cardio", {kCardio, "Cardiopatia", "Cardio", kCardioEs, "Cardiopatía", "Cardio"},
        D(55, 65, 35, 45, 0, 2),
        {Rg("taurina", 500, 700, "Taurina otimizada 500 a 700 mg/1.000 kcal.",
            "Taurina optimizada 500 a 700 mg/1.000 kcal."),
         Rg("sodio", 500, 1000, "Reduzir sódio 500 a 1.000 mg/1.000 kcal (validar com exames).",
            "Reducir sodio 500 a 1.000 mg/1.000 kcal (validar con exámenes)."),
         Rg("vit_d", 600, 1000, "Vitamina D3 600 a 1.000 UI/1.000 kcal.",
            "Vitamina D3 600 a 1.000 UI/1.000 kcal."),
         Rg("magnesio", 140, 220, "Magnésio 140 a 220 mg/1.000 kcal (com diuréticos 220 a 250).",
            "Magnesio 140 a 220 mg/1.000 kcal (con diuréticos 220 a 250)."),
         Rg("potassio", 1500, 2000, "Potássio 1.500 a 2.000 mg/1.000 kcal (validar com exames).",
            "Potasio 1.500 a 2.000 mg/1.000 kcal (validar con exámenes)."),
         Rg("fosforo", 1000, 1500, "Fósforo 1.000 a 1.500 mg/1.000 kcal (validar com exames).",
            "Fósforo 1.000 a 1.500 mg/1.000 kcal (validar con exámenes)."),
         Ge("calcio", 1500, kCalcium1500Exams, kCalcium1500ExamsEs),
         Rg("arginina", 2000, 3000, "L-arginina 2.000 a 3.000 mg/1.000 kcal.",
            "L-arginina 2.000 a 3.000 mg/1.000 kcal."),
         Rg("carnitina", 300, 400, kCarnitine300To400, kCarnitine300To400Es)}));
  // Cat renal entries add "omega3_epa" (700) and "omega3_dha" (460) as floors through the shared
  // EPA and DHA notes; stages 1 and 2 share the distribution P 40–50, G 40, C 10–15.
  all.push_back(
      G("gato_drc_1", {kRenal, "DRC IRIS 1", "IRIS 1", kRenalEs, "ERC IRIS 1", "IRIS 1"},
        D(40, 50, 40, 40, 10, 15),
        {Ge("omega3_epa", 700, kEpa, kEpaEs), Ge("omega3_dha", 460, kDha, kDhaEs),
         Le("fosforo", 800, "Redução do fósforo 800 mg/1.000 kcal.",
            "Reducción del fósforo 800 mg/1.000 kcal."),
         Ge("arginina", 3000, "Arginina 3.000 mg/1.000 kcal.", "Arginina 3.000 mg/1.000 kcal."),
         Rg("potassio", 800, 1500, "Potássio 800 a 1.500 mg/1.000 kcal (validar com exames).",
            "Potasio 800 a 1.500 mg/1.000 kcal (validar con exámenes)."),
         Ge("magnesio", 130, "Magnésio 130 mg/1.000 kcal (validar com exames).",
            "Magnesio 130 mg/1.000 kcal (validar con exámenes)."),
         Rg("sodio", 500, 800, "Sódio 500 a 800 mg/1.000 kcal (validar com exames).",
            "Sodio 500 a 800 mg/1.000 kcal (validar con exámenes)."),
         Ge("calcio", 1500, kCalcium1500Exams, kCalcium1500ExamsEs)}));
  // Against stage 1, the phosphorus ceiling drops to 700, potassium narrows to 1000–1500,
  // magnesium rises to 140 and sodium to 500–700.
  all.push_back(
      G("gato_drc_2", {kRenal, "DRC IRIS 2", "IRIS 2", kRenalEs, "ERC IRIS 2", "IRIS 2"},
        D(40, 50, 40, 40, 10, 15),
        {Ge("omega3_epa", 700, kEpa, kEpaEs), Ge("omega3_dha", 460, kDha, kDhaEs),
         Le("fosforo", 700, "Redução do fósforo 700 mg/1.000 kcal.",
            "Reducción del fósforo 700 mg/1.000 kcal."),
         Ge("arginina", 3000, "Arginina 3.000 mg/1.000 kcal.", "Arginina 3.000 mg/1.000 kcal."),
         Rg("potassio", 1000, 1500, "Potássio 1.000 a 1.500 mg/1.000 kcal.",
            "Potasio 1.000 a 1.500 mg/1.000 kcal."),
         Ge("magnesio", 140, "Magnésio 140 mg/1.000 kcal.", "Magnesio 140 mg/1.000 kcal."),
         Rg("sodio", 500, 700, "Sódio 500 a 700 mg/1.000 kcal.", "Sodio 500 a 700 mg/1.000 kcal."),
         Ge("calcio", 1500, kCalcium1500Exams, kCalcium1500ExamsEs)}));
  // Arginine becomes a range of 1500 to 3000 instead of a 3000 floor, and phosphorus is at most
  // 600.
  all.push_back(G(
      "gato_drc_34", {kRenal, "DRC IRIS 3 e 4", "IRIS 3–4", kRenalEs, "ERC IRIS 3 y 4", "IRIS 3–4"},
      D(30, 40, 40, 45, 15, 20),
      {Ge("omega3_epa", 700, kEpa, kEpaEs), Ge("omega3_dha", 460, kDha, kDhaEs),
       Le("fosforo", 600, "Redução do fósforo 600 mg/1.000 kcal.",
          "Reducción del fósforo 600 mg/1.000 kcal."),
       Rg("arginina", 1500, 3000, "Arginina 1.500 a 3.000 mg/1.000 kcal.",
          "Arginina 1.500 a 3.000 mg/1.000 kcal."),
       Rg("potassio", 1200, 1800, "Potássio 1.200 a 1.800 mg/1.000 kcal (validar com exames).",
          "Potasio 1.200 a 1.800 mg/1.000 kcal (validar con exámenes)."),
       Ge("magnesio", 140, "Magnésio 140 mg/1.000 kcal (validar com exames).",
          "Magnesio 140 mg/1.000 kcal (validar con exámenes)."),
       Rg("sodio", 500, 600, "Sódio 500 a 600 mg/1.000 kcal (validar com exames).",
          "Sodio 500 a 600 mg/1.000 kcal (validar con exámenes)."),
       Ge("calcio", 1500, kCalcium1500Exams, kCalcium1500ExamsEs)}));
  // Uses the same EPA and DHA floors as the renal stages, with C limited to 0–2 % of energy.
  all.push_back(
      G("gato_linfoma", {kOnco, "Linfoma", "Linfoma", kOncoEs, "Linfoma", "Linfoma"},
        D(50, 60, 40, 50, 0, 2),
        {Ge("omega3_epa", 700, kEpa, kEpaEs), Ge("omega3_dha", 460, kDha, kDhaEs),
         Rg("sodio", 500, 600, "Reduzir sódio 500 a 600 mg/1.000 kcal (validar com exames).",
            "Reducir sodio 500 a 600 mg/1.000 kcal (validar con exámenes)."),
         Rg("potassio", 1200, 1800, "Potássio 1.200 a 1.800 mg/1.000 kcal (validar com exames).",
            "Potasio 1.200 a 1.800 mg/1.000 kcal (validar con exámenes)."),
         Ge("calcio", 1500, kCalcium1500Exams, kCalcium1500ExamsEs),
         Ge("vit_d", 1000, "Vitamina D3 1.000 UI/1.000 kcal até os níveis plasmáticos ótimos.",
            "Vitamina D3 1.000 UI/1.000 kcal hasta los niveles plasmáticos "
            "óptimos.")}));
  // No targets, and P is fixed at 70 % of energy.
  all.push_back(G("gato_lipidose",
                  {kLiver, "Lipidose hepática / colangite", "Lipidose", kLiverEs,
                   "Lipidosis hepática / colangitis", "Lipidosis"},
                  D(70, 70, 25, 30, 0, 5), {}));
  // One cat entry covers obesity, diabetes and lipemia, which are three separate dog entries.
  all.push_back(
      G("gato_metabolico",
        {kEndo, "Obesidade / diabetes / lipemia", "Metabólico", kEndoEs,
         "Obesidad / diabetes / lipemia", "Metabólico"},
        D(65, 70, 30, 35, 0, 2),
        {Rg("carnitina", 300, 400, kCarnitine300To400, kCarnitine300To400Es),
         Ge("vit_d", 800, "Vitamina D 800 UI/1.000 kcal.", "Vitamina D 800 UI/1.000 kcal.")}));
  // P 60–65, G 35–40, C 0–2, and a vitamin D floor of 1000.
  all.push_back(G(
      "gato_dii",
      {kDigest, "Doença inflamatória intestinal", "DII", kDigestEs,
       "Enfermedad inflamatoria intestinal", "EII"},
      D(60, 65, 35, 40, 0, 2),
      {Ge("vit_d", 1000, "Vitamina D3 1.000 UI/1.000 kcal.", "Vitamina D3 1.000 UI/1.000 kcal.")}));
  // Uses the shared "ideal plasma levels" vitamin D note with an 800 floor.
  all.push_back(
      G("gato_neuro",
        {kNeuro, "Disfunção cognitiva", "Neuro", kNeuroEs, "Disfunción cognitiva", "Neuro"},
        D(60, 70, 30, 40, 0, 2), {Ge("vit_d", 800, kVitD800Ideal, kVitD800IdealEs)}));
  // Calcium floor 1500; phosphorus range 1250 to 1500 and potassium range 1500 to 1800 are higher
  // than in the dog oxalate entry.
  all.push_back(
      G("gato_oxalato",
        {kUro, "Urolitíase de oxalato de cálcio", "Oxalato", kUroEs,
         "Urolitiasis de oxalato de calcio", "Oxalato"},
        D(60, 70, 30, 40, 0, 2),
        {Ge("calcio", 1500, "Cálcio mínimo 1.500 mg/1.000 kcal.",
            "Calcio mínimo 1.500 mg/1.000 kcal."),
         Ge("vit_d", 400, "Vitamina D3 400 UI/1.000 kcal.", "Vitamina D3 400 UI/1.000 kcal."),
         Rg("fosforo", 1250, 1500, "Fósforo mínimo 1.250 a 1.500 mg/1.000 kcal.",
            "Fósforo mínimo 1.250 a 1.500 mg/1.000 kcal."),
         Rg("sodio", 500, 800, "Sódio 500 a 800 mg/1.000 kcal.", "Sodio 500 a 800 mg/1.000 kcal."),
         Rg("potassio", 1500, 1800, "Potássio 1.500 a 1.800 mg/1.000 kcal.",
            "Potasio 1.500 a 1.800 mg/1.000 kcal.")}));
  // Sodium is a floor of 900 with no ceiling; calcium is a range of 1500 to 2000.
  all.push_back(
      G("gato_estruvita",
        {kUro, "Urolitíase por estruvita", "Estruvita", kUroEs, "Urolitiasis por estruvita",
         "Estruvita"},
        D(60, 70, 30, 40, 0, 2),
        {Rg("calcio", 1500, 2000, "Cálcio mínimo 1.500 a 2.000 mg/1.000 kcal.",
            "Calcio mínimo 1.500 a 2.000 mg/1.000 kcal."),
         Ge("vit_d", 600, "Vitamina D3 600 UI/1.000 kcal.", "Vitamina D3 600 UI/1.000 kcal."),
         Rg("fosforo", 1000, 1250, "Fósforo mínimo 1.000 a 1.250 mg/1.000 kcal.",
            "Fósforo mínimo 1.000 a 1.250 mg/1.000 kcal."),
         Ge("sodio", 900, "Sódio 900 mg/1.000 kcal.", "Sodio 900 mg/1.000 kcal."),
         Ge("potassio", 1500, "Potássio mínimo 1.500 mg/1.000 kcal.",
            "Potasio mínimo 1.500 mg/1.000 kcal.")}));

  // ---- conditions recorded without targets, one per species ----
  struct Registry {
    // The bare suffix; the loop below adds "cao_" or "gato_" in front, so "otite" becomes
    // "cao_otite" and "gato_otite".
    std::string_view code;
    // Names give the display texts only; registry rows get no distribution or targets.
    Names names;
  };
  // Thirteen rows, each producing one dog and one cat guideline, 26 in all.
  static const Registry kRegistry[] = {
      {"alergia", {kDerma, "Alergia", "Alergia", kDermaEs, "Alergia", "Alergia"}},
      {"hipersens_alimentar",
       {kDerma, "Hipersensibilidade alimentar", "Hipersens. alimentar", kDermaEs,
        "Hipersensibilidad alimentaria", "Hipersens. alimentaria"}},
      {"dapp",
       {kDerma, "DAPP (dermatite alérgica à picada de pulga)", "DAPP", kDermaEs,
        "DAPP (dermatitis alérgica a la picadura de pulga)", "DAPP"}},
      {"derm_bacteriana",
       {kDerma, "Dermatite bacteriana", "Dermatite bact.", kDermaEs, "Dermatitis bacteriana",
        "Dermatitis bact."}},
      {"derm_fungica",
       {kDerma, "Dermatite fúngica", "Dermatite fúng.", kDermaEs, "Dermatitis fúngica",
        "Dermatitis fúng."}},
      {"otite", {kDerma, "Otite", "Otite", kDermaEs, "Otitis", "Otitis"}},
      {"hipotireoidismo",
       {kEndo, "Hipotireoidismo", "Hipotireoidismo", kEndoEs, "Hipotiroidismo", "Hipotiroidismo"}},
      {"hipertireoidismo",
       {kEndo, "Hipertireoidismo", "Hipertireoidismo", kEndoEs, "Hipertiroidismo",
        "Hipertiroidismo"}},
      {"hiperadreno",
       {kEndo, "Hiperadrenocorticismo (Cushing)", "Hiperadreno", kEndoEs,
        "Hiperadrenocorticismo (Cushing)", "Hiperadreno"}},
      {"hipoadreno",
       {kEndo, "Hipoadrenocorticismo (Addison)", "Hipoadreno", kEndoEs,
        "Hipoadrenocorticismo (Addison)", "Hipoadreno"}},
      {"gastrite", {kDigest, "Gastrite", "Gastrite", kDigestEs, "Gastritis", "Gastritis"}},
      {"esofagite", {kDigest, "Esofagite", "Esofagite", kDigestEs, "Esofagitis", "Esofagitis"}},
      {"glandula_adanal",
       {kDigest, "Impactação de glândula adanal", "Glândula adanal", kDigestEs,
        "Impactación de glándula anal", "Glándula anal"}},
  };
  // Deque elements stay in place when more are pushed at the back, so a text taken from
  // codes.back() for an earlier guideline is not moved by later pushes. Being static, the texts
  // also outlive Build.
  static std::deque<std::string> codes;  // owns the "{species}_{code}" texts
  for (const Registry& r : kRegistry) {
    // The inner loop makes the dog entry come right before the cat entry for each row.
    for (std::string_view species : {"cao", "gato"}) {
      codes.push_back(std::string(species) + "_" + std::string(r.code));
      Guideline g;
      g.code = codes.back();
      // Species is set directly here rather than from the code prefix as G does.
      g.species = species;
      g.group = r.names.group;
      g.name = r.names.name;
      g.short_name = r.names.short_name;
      g.group_es = r.names.group_es;
      g.name_es = r.names.name_es;
      g.short_es = r.names.short_es;
      // Marks the condition as recorded only; targets stay empty.
      g.registry_only = true;
      all.push_back(std::move(g));
    }
  }
  return all;
}

}  // namespace

// Builds the catalogue once, on first call; the vector is allocated and never freed or changed. As
// a result, the span and any pointer from GuidelinesOf or FindGuideline stay valid for the rest of
// the program.
std::span<const Guideline> Catalogue() {
  static const std::vector<Guideline>* const kAll = new std::vector<Guideline>(Build());
  return *kAll;
}

// Linear scan that keeps catalogue order, so targeted guidelines come before registry ones. A
// species with no entries gives an empty vector.
std::vector<const Guideline*> GuidelinesOf(std::string_view species) {
  std::vector<const Guideline*> out;
  for (const Guideline& g : Catalogue()) {
    if (g.species == species) {
      out.push_back(&g);
    }
  }
  return out;
}

// Linear scan returning the first exact code match, or nullptr when none matches; codes are
// compared in full, so "cao_drc" finds nothing.
const Guideline* FindGuideline(std::string_view code) {
  for (const Guideline& g : Catalogue()) {
    if (g.code == code) {
      return &g;
    }
  }
  return nullptr;
}

}  // namespace zelvana::guidelines
