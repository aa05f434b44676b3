#!/usr/bin/env python3
"""Builds the requirement tables (requirement_profiles, requirement_values) from the published
figures.

    python3 data/converter/build_requirements.py --source <requirements dir> --out data/

Reads requirements_per_1000kcal.csv (FEDIAF 2025, AAFCO 2014 and NRC 2006 figures per 1000 kcal
ME, one row per figure as the documents print it) and the committed list of tables beside this
program (requirement_tables.csv), and writes requirements/requirement_profiles.csv,
requirements/requirement_values.csv and requirements/CREDITS.md under --out. The same inputs
always give byte-identical files. The rules are stated in data/README.md.
"""

import argparse
import csv
import os
import re
import sys
import uuid
from decimal import Decimal

import build_seed as seed

HERE = seed.HERE
DATA_DIR = seed.DATA_DIR

SOURCE_FILE = "requirements_per_1000kcal.csv"

# The source file's species and the units it prints, as catalogue units. "ug" is the
# microgram; "IU" the international unit the catalogue writes "UI".
MASS_MG = {"g": Decimal(1000), "mg": Decimal(1), "ug": Decimal("0.001"), "mcg": Decimal("0.001")}
# Per microgram. Vitamin A as retinol (the catalogue's 3333.333333 UI per mg, the factor the
# food seed uses), vitamin D as cholecalciferol (40 UI per mcg).
UI_PER_MCG = {"vit_a": seed.VIT_A_UI_PER_MCG_RETINOL, "vit_d": seed.VIT_D_UI_PER_MCG}

# Editions that each table's standard is read in; a row of another edition of the same
# standard only fills a bound that its own edition leaves empty (never a conflict row).
MAIN_EDITION = {"FEDIAF": "2025", "AAFCO": "2014 revision", "NRC": "2006"}
OTHER_EDITION_LABEL = [
    ("2020", "FEDIAF 2020 (citada em Front. Vet. Sci. 2021;8:707741)",
     "FEDIAF 2020 (citada en Front. Vet. Sci. 2021;8:707741)"),
    ("older edition", "edição anterior da FEDIAF (numeração de 2016–2017)",
     "edición anterior de la FEDIAF (numeración de 2016–2017)"),
    ("proposed", "proposta de revisão da AAFCO para a publicação de 2014",
     "propuesta de revisión de la AAFCO para la publicación de 2014"),
]

NOT_GIVEN_TYPES = ("not established", "min (ND)", "SUL (range only)")

# Home-made fresh food is a moist food: where a figure is printed per food type, the wet or
# canned one is used.
WET_RE = re.compile(r"\b(wet|canned)\b", re.I)
DRY_RE = re.compile(r"\b(dry|extruded)\b", re.I)
VARIANT_RE = re.compile(r"footnote [ab]\b|large-size puppies", re.I)

PROFILE_ID_NAMESPACE = seed.FOOD_ID_NAMESPACE


class RequirementError(Exception):
    """The source file holds something the rules do not decide."""


def profile_id(key):
    return str(uuid.uuid5(PROFILE_ID_NAMESPACE, "requirement:%s" % key))


# --------------------------------------------------------------------------- numbers


def parse_number(text):
    text = text.strip()
    if not text:
        return None
    value = Decimal(text)
    if not value.is_finite() or value < 0:
        raise RequirementError("valor fora do domínio: %r" % text)
    return value


def to_catalogue_unit(value, unit, code, catalogue_unit):
    """value printed in `unit` -> Decimal in the catalogue unit of `code`, or None when no
    factor converts it without an assumption (vitamin E in mg: the UI depends on the form)."""
    if unit == "IU":
        unit = "UI"
    if unit == catalogue_unit:
        return value
    if catalogue_unit in MASS_MG and unit in MASS_MG:
        return value * MASS_MG[unit] / MASS_MG[catalogue_unit]
    if catalogue_unit == "UI" and unit in MASS_MG and code in UI_PER_MCG:
        return value * MASS_MG[unit] / MASS_MG["mcg"] * UI_PER_MCG[code]
    return None


def brazilian(value):
    """Decimal -> text with a decimal comma and thousands points (Brazilian style)."""
    text = seed.format_amount(value)
    whole, _, decimals = text.partition(".")
    groups = []
    while len(whole) > 3:
        groups.insert(0, whole[-3:])
        whole = whole[:-3]
    groups.insert(0, whole)
    return ".".join(groups) + ("," + decimals if decimals else "")


# --------------------------------------------------------------------------- reading


def read_source(folder):
    with open(os.path.join(folder, SOURCE_FILE), encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def read_tables(path=None):
    return seed.read_commented_csv(path or os.path.join(HERE, "requirement_tables.csv"))


def read_names_es():
    with open(os.path.join(DATA_DIR, "nutrients", "names_es.csv"), encoding="utf-8",
              newline="") as f:
        return {row["code"]: row["name_es"] for row in csv.DictReader(f)}


def edition_label(edition):
    for start, pt, es in OTHER_EDITION_LABEL:
        if edition.startswith(start):
            return pt, es
    return edition, edition


def is_main_edition(standard, edition):
    return edition.startswith(MAIN_EDITION[standard])


def ratio_text(row):
    """Notes (pt, es) for a ratio row, which has no catalogue code."""
    label = row["nutrient"]
    ratio = "Ca:P" if label.lower().startswith("ca") else "(LA + AA):(ALA + EPA + DHA)"
    bounds_pt, bounds_es = [], []
    if row["min_per_1000kcal"]:
        bounds_pt.append("mín. " + row["min_per_1000kcal"].replace(".", ","))
        bounds_es.append("mín. " + row["min_per_1000kcal"].replace(".", ","))
    if row["max_per_1000kcal"]:
        bounds_pt.append("máx. " + row["max_per_1000kcal"].replace(".", ","))
        bounds_es.append("máx. " + row["max_per_1000kcal"].replace(".", ","))
    case_pt, case_es = variant_text(row) if VARIANT_RE.search(label) else ("", "")
    return ("Relação %s da fonte%s: %s (não é linha da tabela; o cardápio a mostra à parte)."
            % (ratio, " para " + case_pt if case_pt else "", ", ".join(bounds_pt)),
            "Relación %s de la fuente%s: %s (no es fila de la tabla; el menú la muestra aparte)."
            % (ratio, " para " + case_es if case_es else "", ", ".join(bounds_es)))


def variant_text(row):
    """Which patients a variant row of the source is for, (pt, es)."""
    label = row["nutrient"].lower()
    if "footnote a" in label:
        return ("filhotes com peso adulto esperado até 15 kg",
                "cachorros con peso adulto esperado de hasta 15 kg")
    if "footnote b" in label:
        return ("filhotes com peso adulto esperado acima de 15 kg, até cerca de 6 meses",
                "cachorros con peso adulto esperado de más de 15 kg, hasta cerca de 6 meses")
    if "large-size" in label:
        return ("filhotes de porte grande (peso adulto de cerca de 32 kg ou mais)",
                "cachorros de raza grande (peso adulto de cerca de 32 kg o más)")
    raise RequirementError("variante desconhecida: %s" % row["nutrient"])


def max_kind(row):
    """What kind of maximum a row gives, (pt, es)."""
    kind = row["value_type"]
    if "legal" in kind:
        return "máximo legal da UE", "máximo legal de la UE"
    if "(N)" in kind:
        return "máximo nutricional", "máximo nutricional"
    if "SUL" in kind:
        return "limite superior seguro", "límite superior seguro"
    if "large-size" in row["nutrient"]:
        return "máximo para filhotes de porte grande", "máximo para cachorros de raza grande"
    return "máximo geral", "máximo general"


# --------------------------------------------------------------------------- one table


class Notes:
    """The notes of one table, in Portuguese and Spanish, in a fixed order of kinds."""

    KINDS = ("fit", "basis", "food_type", "variant", "max_choice", "legal", "other_edition",
             "conflict", "nrc", "ratio", "combined", "unconverted", "missing")

    def __init__(self):
        self.items = {kind: [] for kind in self.KINDS}

    def add(self, kind, pt, es):
        if (pt, es) not in self.items[kind]:
            self.items[kind].append((pt, es))

    def texts(self):
        legal = self.items["legal"]
        if legal:
            self.items["legal"] = [(
                "Máximos legais da UE, que a FEDIAF dá por 100 g de matéria seca (convertidos "
                "com 4000 kcal EM/kg de MS): %s." % ", ".join(p for p, _ in legal),
                "Máximos legales de la UE, que la FEDIAF da por 100 g de materia seca "
                "(convertidos con 4000 kcal EM/kg de MS): %s." % ", ".join(e for _, e in legal))]
        pt = [p for kind in self.KINDS for p, _ in self.items[kind]]
        es = [e for kind in self.KINDS for _, e in self.items[kind]]
        self.items["legal"] = legal
        return " ".join(pt), " ".join(es)


def _lower_first(text):
    return text[:1].lower() + text[1:]


def _bound_text(value, unit):
    return "%s %s" % (brazilian(value), unit)


def build_table(table, rows, catalogue, names_es):
    """(value rows {code: (min, max)}, Notes, codes the table's rows name without a value).

    `rows` are the source rows of the table's standard, species and life stage.
    """
    notes = Notes()
    notes.add("fit", table["fit_pt"], table["fit_es"])
    notes.add("basis", "Valores por 1000 kcal de energia metabolizável, na unidade do catálogo.",
              "Valores por 1000 kcal de energía metabolizable, en la unidad del catálogo.")
    variant = table["variant"].strip().lower()

    def name(code):
        return catalogue[code]["name"]

    def name_es(code):
        return names_es[code]

    def unit(code):
        return catalogue[code]["unit"]

    not_given = {}
    candidates = {}  # code -> list of (row, min, max)

    for row in rows:
        code = row["spec_code"].strip()
        label = row["nutrient"].strip()
        if row["unit"] == "ratio" or not code:
            pt, es = ratio_text(row)
            notes.add("ratio", pt, es)
            continue
        if row["value_type"] in NOT_GIVEN_TYPES:
            if "+" not in code:
                not_given.setdefault(code, "nao_estabelecido")
            continue
        low, high = parse_number(row["min_per_1000kcal"]), parse_number(row["max_per_1000kcal"])
        if low is None and high is None:
            raise RequirementError("%s: linha sem valor: %s" % (table["key"], label))
        if "+" in code:
            first = code.split("+")[0]
            parts = " e ".join(name(c) for c in code.split("+"))
            parts_es = " y ".join(name_es(c) for c in code.split("+"))
            value = low if low is not None else high
            amount = _bound_text(to_catalogue_unit(value, row["unit"], first, unit(first)),
                                 unit(first))
            if low is None:
                kind_pt = kind_es = "máximo"
            elif row["value_type"] == "AI":
                kind_pt, kind_es = "ingestão adequada", "ingesta adecuada"
            else:
                kind_pt = kind_es = "mínimo"
            notes.add("combined",
                      "%s somados: %s de %s por 1000 kcal; o catálogo não tem código para a "
                      "soma, por isso não é linha da tabela." % (parts, kind_pt, amount),
                      "%s sumados: %s de %s por 1000 kcal; el catálogo no tiene código para la "
                      "suma, por eso no es fila de la tabla." % (parts_es, kind_es, amount))
            continue
        if code not in catalogue:
            raise RequirementError("%s: código fora do catálogo: %s" % (table["key"], code))
        converted = [None if v is None else to_catalogue_unit(v, row["unit"], code, unit(code))
                     for v in (low, high)]
        if any(v is not None and c is None for v, c in zip((low, high), converted)):
            value = low if low is not None else high
            notes.add("unconverted",
                      "%s: a fonte dá %s (%s); não foi convertido para %s porque o fator "
                      "depende da forma química, por isso fica sem valor."
                      % (name(code), _bound_text(value, row["unit"]), row["value_type"],
                         unit(code)),
                      "%s: la fuente da %s (%s); no se convirtió a %s porque el factor depende "
                      "de la forma química, por eso queda sin valor."
                      % (name_es(code), _bound_text(value, row["unit"]), row["value_type"],
                         unit(code)))
            not_given.setdefault(code, "sem_conversao")
            continue
        for value, printed in zip(converted, (row["min_in_spec_unit"], row["max_in_spec_unit"])):
            # The file's own conversion, where it has one, must agree (it rounds some UI).
            expected = parse_number(printed or "")
            if value is not None and expected is not None and abs(value - expected) > max(
                    Decimal("0.001") * expected, Decimal("0.0000001")):
                raise RequirementError("%s: %s convertido em %s, a fonte diz %s" % (
                    table["key"], code, value, expected))
        candidates.setdefault(code, []).append((row, converted[0], converted[1]))

    values = {}
    for code, entries in candidates.items():
        chosen = [None, None]
        for bound in (0, 1):
            with_bound = [(row, pair[bound]) for row, *pair in entries
                          if pair[bound] is not None]
            chosen[bound] = _choose(table, code, bound, with_bound, notes, name, name_es,
                                    unit(code), variant)
        if chosen[0] is not None and chosen[1] is not None and chosen[0] > chosen[1]:
            raise RequirementError("%s: %s com mínimo acima do máximo" % (table["key"], code))
        if chosen[0] is not None or chosen[1] is not None:
            values[code] = tuple(chosen)
            not_given.pop(code, None)
    return values, notes, not_given


def _choose(table, code, bound, entries, notes, name, name_es, unit, variant):
    """The one figure of a bound (0 min, 1 max) among the rows that give one, by the rules:
    conflict rows of another edition are only noted; other editions fill an empty bound;
    variant rows only for the table that names the variant; wet food over dry; NRC
    recommended allowance over minimal requirement; the lowest of several maxima."""
    if not entries:
        return None
    standard = table["standard"]
    word, word_es = ("mínimo", "mínimo") if bound == 0 else ("máximo", "máximo")

    def describe(row, value):
        return "%s %s" % (brazilian(value), unit)

    main = [(r, v) for r, v in entries if is_main_edition(standard, r["edition"])]
    others = [(r, v) for r, v in entries if not is_main_edition(standard, r["edition"])]
    for row, value in others:
        pt, es = edition_label(row["edition"])
        if row["check"] == "conflict":
            used = main[0][1] if main else None
            if used == value:
                continue
            if used is not None:
                notes.add("conflict",
                          "%s: conflito de leitura no %s; usado o do texto final (%s %s); a %s "
                          "dá %s."
                          % (name(code), word, brazilian(used), unit, pt, describe(row, value)),
                          "%s: conflicto de lectura en el %s; se usa el del texto final (%s %s); "
                          "la %s da %s."
                          % (name_es(code), word_es, brazilian(used), unit, es,
                             describe(row, value)))
            else:
                notes.add("conflict",
                          "%s: conflito de leitura no %s; o texto final não dá %s e a %s dá %s, "
                          "não usado." % (name(code), word, word, pt, describe(row, value)),
                          "%s: conflicto de lectura en el %s; el texto final no da %s y la %s "
                          "da %s, no usado."
                          % (name_es(code), word_es, word_es, es, describe(row, value)))
    if not main:
        fillers = [(r, v) for r, v in others if r["check"] != "conflict"]
        if not fillers:
            return None
        main = fillers
        for row, value in fillers:
            pt, es = edition_label(row["edition"])
            notes.add("other_edition",
                      "%s: %s de %s tirado da %s (a edição desta tabela não o traz nos "
                      "arquivos lidos)." % (name(code), word, describe(row, value), pt),
                      "%s: %s de %s tomado de la %s (la edición de esta tabla no lo trae en "
                      "los archivos leídos)." % (name_es(code), word_es, describe(row, value),
                                                 es))

    variants = [(r, v) for r, v in main if VARIANT_RE.search(r["nutrient"])]
    if variants:
        plain = [(r, v) for r, v in main if not VARIANT_RE.search(r["nutrient"])]
        used = [(r, v) for r, v in variants if variant and variant in r["nutrient"].lower()]
        for row, value in variants:
            if (row, value) not in used:
                notes.add("variant",
                          "%s: a fonte dá também %s de %s para %s; não usado nesta tabela."
                          % (name(code), word, describe(row, value), variant_text(row)[0]),
                          "%s: la fuente da también %s de %s para %s; no se usa en esta tabla."
                          % (name_es(code), word_es, describe(row, value),
                             variant_text(row)[1]))
        for row, value in used:
            notes.add("variant",
                      "%s: usado o %s de %s que a fonte dá para %s." % (
                          name(code), word, describe(row, value), variant_text(row)[0]),
                      "%s: se usa el %s de %s que la fuente da para %s." % (
                          name_es(code), word_es, describe(row, value), variant_text(row)[1]))
        main = plain + used
        if not main:
            return None

    wet = [(r, v) for r, v in main if WET_RE.search(r["nutrient"])]
    dry = [(r, v) for r, v in main if DRY_RE.search(r["nutrient"])]
    if wet and dry:
        kept = {id(r) for r, _ in wet}
        dropped = [(r, v) for r, v in dry]
        main = [(r, v) for r, v in main if not DRY_RE.search(r["nutrient"]) or id(r) in kept]
        if {v for _, v in wet} != {v for _, v in dropped}:
            notes.add("food_type",
                      "%s: a fonte dá um %s por tipo de alimento; usado o do alimento úmido "
                      "(%s), pois a comida caseira fresca é um alimento úmido; para alimento "
                      "seco, %s."
                      % (name(code), word, ", ".join(describe(r, v) for r, v in wet),
                         ", ".join(describe(r, v) for r, v in dropped)),
                      "%s: la fuente da un %s por tipo de alimento; se usa el del alimento "
                      "húmedo (%s), porque la comida casera fresca es un alimento húmedo; para "
                      "alimento seco, %s."
                      % (name_es(code), word_es, ", ".join(describe(r, v) for r, v in wet),
                         ", ".join(describe(r, v) for r, v in dropped)))

    if standard == "NRC" and bound == 0 and len(main) > 1:
        allowance = [(r, v) for r, v in main if r["value_type"] == "RA"]
        for row, value in main:
            if row["value_type"] == "MR" and allowance:
                notes.add("nrc",
                          "%s: usada a recomendação (RA) de %s; o requisito mínimo (MR) do "
                          "NRC é %s."
                          % (name(code), describe(*allowance[0]), describe(row, value)),
                          "%s: se usa la recomendación (RA) de %s; el requerimiento mínimo (MR) "
                          "del NRC es %s."
                          % (name_es(code), describe(*allowance[0]), describe(row, value)))
        main = allowance or main

    values = sorted({v for _, v in main})
    if bound == 0:
        if len(values) > 1:
            raise RequirementError("%s: %s tem mínimos que nenhuma regra decide: %s" % (
                table["key"], code, ", ".join(str(v) for v in values)))
        return values[0]
    chosen = values[0]
    for row, value in main:
        if "legal" in row["value_type"]:
            notes.add("legal", "%s %s" % (_lower_first(name(code)), describe(row, value)),
                      "%s %s" % (_lower_first(name_es(code)), describe(row, value)))
        if value != chosen:
            notes.add("max_choice",
                      "%s: a fonte dá mais de um máximo; guardado o menor (%s %s); %s é o %s."
                      % (name(code), brazilian(chosen), unit, describe(row, value),
                         max_kind(row)[0]),
                      "%s: la fuente da más de un máximo; se guarda el menor (%s %s); %s es el "
                      "%s." % (name_es(code), brazilian(chosen), unit, describe(row, value),
                               max_kind(row)[1]))
    return chosen


# --------------------------------------------------------------------------- build


def build(source_dir, tables_path=None):
    """(profiles, value rows, problems)."""
    catalogue, order = seed.read_catalogue()
    names_es = read_names_es()
    position = {code: i for i, code in enumerate(order)}
    source = read_source(source_dir)
    tables = read_tables(tables_path)
    problems = []
    built = []
    for table in tables:
        if table["standard"] not in MAIN_EDITION:
            problems.append("%s: norma desconhecida %s" % (table["key"], table["standard"]))
            continue
        rows = [r for r in source if r["standard"] == table["standard"]
                and r["species"] == table["src_species"] and r["life_stage"] == table["src_stage"]]
        if not rows:
            problems.append("%s: nenhuma linha na fonte" % table["key"])
            continue
        try:
            values, notes, not_given = build_table(table, rows, catalogue, names_es)
        except (RequirementError, KeyError) as error:
            problems.append(str(error))
            continue
        built.append((table, values, notes, not_given))

    # A nutrient is missing from a table when the source names it without a figure, or when
    # another table of the same species has it.
    covered = {}
    for table, values, _, _ in built:
        covered.setdefault(table["species"], set()).update(values)
    profiles, value_rows = [], []
    for table, values, notes, not_given in built:
        missing = sorted((covered[table["species"]] | set(not_given)) - set(values),
                         key=position.get)
        if missing:
            stated = [c for c in missing if not_given.get(c) == "nao_estabelecido"]
            absent = [c for c in missing if c not in not_given]
            if stated:
                notes.add("missing",
                          "Sem valor porque a fonte não os estabelece: %s."
                          % ", ".join(catalogue[c]["name"] for c in stated),
                          "Sin valor porque la fuente no los establece: %s."
                          % ", ".join(names_es[c] for c in stated))
            if absent:
                notes.add("missing",
                          "Sem valor porque a fonte não dá número para eles nos arquivos "
                          "lidos: %s." % ", ".join(catalogue[c]["name"] for c in absent),
                          "Sin valor porque la fuente no da número para ellos en los archivos "
                          "leídos: %s." % ", ".join(names_es[c] for c in absent))
        other = sorted({r for r in _other_editions_used(notes)})
        source_text = table["source"]
        if other:
            source_text += "; maxima not in the tables read filled in from " + " and ".join(other)
        notes_pt, notes_es = notes.texts()
        identifier = profile_id(table["key"])
        profiles.append({"id": identifier, "clinic_id": "", "name": table["name"],
                         "name_es": table["name_es"], "species": table["species"],
                         "life_stage": table["life_stage"], "source": source_text,
                         "active": table["active"], "notes": notes_pt, "notes_es": notes_es})
        for code in sorted(values, key=position.get):
            low, high = values[code]
            value_rows.append({"profile_id": identifier, "nutrient_code": code,
                               "min_per_1000kcal": "" if low is None else seed.format_amount(low),
                               "max_per_1000kcal":
                                   "" if high is None else seed.format_amount(high)})
    keys = [t["key"] for t in tables]
    if len(set(keys)) != len(keys):
        problems.append("chave de tabela repetida")
    return profiles, value_rows, problems


def _other_editions_used(notes):
    for pt, _ in notes.items["other_edition"]:
        if "FEDIAF 2020" in pt:
            yield "FEDIAF 2020 (as cited in Front. Vet. Sci. 2021;8:707741)"
        elif "edição anterior" in pt:
            yield "an earlier FEDIAF edition (2016-2017 numbering)"


PROFILE_COLUMNS = ["id", "clinic_id", "name", "name_es", "species", "life_stage", "source",
                   "active", "notes", "notes_es"]
VALUE_COLUMNS = ["profile_id", "nutrient_code", "min_per_1000kcal", "max_per_1000kcal"]

CREDITS = """\
# Credits of the requirement tables

These files are generated by `data/converter/build_requirements.py` from the published figures
gathered in `requirements_per_1000kcal.csv` (see its SOURCES.md); do not edit them by hand. Each
table's `source` names its document and edition, and its `notes` say which figures were chosen
where the documents give several and which are missing.

- FEDIAF — European Pet Food Industry Federation. Nutritional Guidelines for Complete and
  Complementary Pet Food for Cats and Dogs. Brussels: FEDIAF, September 2025 (Tables III-3b and
  III-4b, per 1000 kcal ME). A few cat maxima that the 2025 tables read do not carry come from
  FEDIAF 2020 (as cited in Frontiers in Veterinary Science 2021;8:707741) and an earlier FEDIAF
  edition, as each table's notes say.
- AAFCO — Association of American Feed Control Officials. AAFCO Dog and Cat Food Nutrient
  Profiles, Pet Food Report Annual 2014, Appendix A (final 09/22/2014), tables based on calorie
  content.
- NRC — National Research Council. Nutrient Requirements of Dogs and Cats. Washington, DC: The
  National Academies Press, 2006 (Recommended Allowances and upper limits, read in secondary
  transcriptions).

The figures are the publishers' (reproduced with attribution as reference facts); the
documents are copyrighted by FEDIAF, AAFCO and the National Academy of Sciences. The
conversion to the catalogue units, the choice among figures and the Portuguese and Spanish
names and notes are ours. Verify against the official documents before clinical use.
"""


def write_seed(out_dir, profiles, value_rows):
    folder = os.path.join(out_dir, "requirements")
    os.makedirs(folder, exist_ok=True)
    seed.write_csv(os.path.join(folder, "requirement_profiles.csv"), PROFILE_COLUMNS, profiles)
    seed.write_csv(os.path.join(folder, "requirement_values.csv"), VALUE_COLUMNS, value_rows)
    with open(os.path.join(folder, "CREDITS.md"), "w", encoding="utf-8", newline="") as f:
        f.write(CREDITS)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", required=True, help="folder with %s" % SOURCE_FILE)
    parser.add_argument("--out", required=True, help="data folder; files go to <out>/requirements/")
    args = parser.parse_args(argv)
    try:
        profiles, value_rows, problems = build(args.source)
    except (RequirementError, OSError, KeyError, ArithmeticError) as error:
        print("build_requirements: %s" % error, file=sys.stderr)
        return 1
    if problems:
        for problem in problems:
            print("build_requirements: %s" % problem, file=sys.stderr)
        return 1
    write_seed(args.out, profiles, value_rows)
    print("build_requirements: %d tables; %d requirement rows" % (len(profiles), len(value_rows)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
