#!/usr/bin/env python3
"""Builds the base-food seed (foods, compositions, cooking factors) from the public tables.

    python3 data/converter/build_seed.py --taco <taco4 dir> --usda <usda_sr28 dir> --out data/

Reads TACO 4th edition (the three CSVs converted from the NEPA spreadsheet) and USDA SR28
(the original ASCII files, NUT_DATA gzipped or not) from the folders given, and writes
foods/foods.csv, foods/food_nutrients.csv, foods/food_cooking_factors.csv and
foods/CREDITS.md under --out. The same inputs always give byte-identical files.

Python 3 standard library only. The conversion rules are stated in data/README.md; the
committed lists this program reads sit beside it (usda_selection.csv, cooking_pairs.csv,
name_es_overrides.csv) and in data/dictionary and data/nutrients.
"""

import argparse
import csv
import decimal
import gzip
import io
import os
import re
import sys
import unicodedata
import uuid
from decimal import Decimal

HERE = os.path.dirname(os.path.abspath(__file__))
DATA_DIR = os.path.dirname(HERE)

# Namespace of the deterministic base-food ids: id = uuid5(FOOD_ID_NAMESPACE, "taco:<numero>")
# or uuid5(FOOD_ID_NAMESPACE, "usda:<NDB_No>"). Never change it: stored menus refer to these ids.
FOOD_ID_NAMESPACE = uuid.UUID("4975104b-1f9f-5800-b955-9b9ed83261d9")

TACO_SOURCE = "TACO 4ª ed. (NEPA-UNICAMP, 2011), alimento {n}"
USDA_SOURCE = "USDA SR28 (2016), NDB {n}"

# Unit conversions, exact decimals. UI per mcg of vitamin A is the catalogue's own
# 3333.333333 UI per mg; 1 mg of alpha-tocopherol is 1.49 UI; 1 mcg of vitamin D is 40 UI.
G_TO_MG = Decimal(1000)
MCG_TO_MG = Decimal("0.001")
VIT_A_UI_PER_MCG_RETINOL = Decimal("3.333333333")
# Provitamin A carotenoids: 1 mcg RE from carotenoids is 6 mcg beta-carotene, and 1 UI is
# 0.6 mcg beta-carotene, so 1 mcg RE of carotenoid origin is 10 UI (USDA uses the same UI).
VIT_A_UI_PER_MCG_RE_CAROTENOID = Decimal(10)
VIT_D_UI_PER_MCG = Decimal(40)
VIT_E_UI_PER_MG = Decimal("1.49")

SIGNIFICANT_DIGITS = 10

decimal.getcontext().prec = 34


class ConversionError(Exception):
    """A public file does not look like the table this program was written for."""


# --------------------------------------------------------------------------- numbers


def format_amount(value):
    """Plain decimal text with at most 10 significant digits, no exponent, no trailing zeros."""
    if value.is_zero():
        return "0"
    exponent = value.adjusted() - SIGNIFICANT_DIGITS + 1
    rounded = value.quantize(Decimal(1).scaleb(exponent), rounding=decimal.ROUND_HALF_EVEN)
    text = format(rounded, "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def parse_taco_cell(text):
    """TACO cell -> Decimal, or None when the table publishes no value.

    "Tr" (trace: below the quantification limit, or rounding to zero at the printed
    precision) is 0. "NA" (not applicable), "*" (being re-analysed) and an empty cell
    (not analysed) have no value. Anything else must be a number; a few carbohydrates by
    difference are slightly negative in the spreadsheet's unrounded means.
    """
    text = text.strip()
    if text == "Tr":
        return Decimal(0)
    if text in ("", "NA", "*"):
        return None
    try:
        value = Decimal(text)
    except decimal.InvalidOperation:
        raise ConversionError("TACO: valor não reconhecido: %r" % text) from None
    if not value.is_finite():
        raise ConversionError("TACO: valor fora do domínio: %r" % text)
    return value


# --------------------------------------------------------------------------- catalogue


def read_catalogue(path=None):
    path = path or os.path.join(DATA_DIR, "nutrients", "catalogue.csv")
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    return {row["code"]: row for row in rows}, [row["code"] for row in rows]


# --------------------------------------------------------------------------- mapping
#
# A rule maps one catalogue code to an expression over source columns:
#   ("col", name, factor)           the column times factor
#   ("first", [rule, ...])          the first alternative that has a value (fallbacks)
#   ("sum_all", [rule, ...])        sum, only when every part has a value
#   ("sum_any", [rule, ...])        sum of the parts that have a value, when at least one has
#   ("diff0", rule_a, rule_b)       a − b (or a alone when b has no value), floored at 0
# Values are exact Decimals; None means no value.


def evaluate(rule, lookup):
    kind = rule[0]
    if kind == "col":
        value = lookup(rule[1])
        return None if value is None else value * rule[2]
    if kind == "first":
        for alternative in rule[1]:
            value = evaluate(alternative, lookup)
            if value is not None:
                return value
        return None
    if kind in ("sum_all", "sum_any"):
        values = [evaluate(part, lookup) for part in rule[1]]
        present = [v for v in values if v is not None]
        if not present or (kind == "sum_all" and len(present) != len(values)):
            return None
        return sum(present, Decimal(0))
    if kind == "diff0":
        a = evaluate(rule[1], lookup)
        b = evaluate(rule[2], lookup)
        if a is None:
            return None
        return max(Decimal(0), a if b is None else a - b)
    if kind == "fn":
        return rule[1](lookup)
    raise ValueError("unknown rule %r" % (kind,))


def col(name, factor=1):
    return ("col", name, Decimal(factor))


def taco_vitamin_a(lookup):
    """UI from TACO retinol and retinol equivalents (RE, mcg).

    Preformed retinol counts 3.333 UI per mcg, the carotenoid share of RE (RE − retinol)
    10 UI per mcg RE, which is the UI of the USDA table. Retinol "NA" (plant foods) counts 0
    in the split. Without RE, only preformed retinol is known.
    """
    retinol = lookup("composicao:retinol_mcg")
    re_total = lookup("composicao:re_mcg")
    if re_total is None:
        return None if retinol is None else retinol * VIT_A_UI_PER_MCG_RETINOL
    preformed = retinol if retinol is not None else Decimal(0)
    preformed = min(preformed, re_total)
    return (preformed * VIT_A_UI_PER_MCG_RETINOL
            + (re_total - preformed) * VIT_A_UI_PER_MCG_RE_CAROTENOID)


TACO_RULES = [
    ("energia", col("composicao:energia_kcal")),
    ("umidade", col("composicao:umidade_pct")),
    ("proteina", col("composicao:proteina_g")),
    ("gordura_total", col("composicao:lipideos_g")),
    # TACO's carbohydrate is by difference and includes fibre; the catalogue's excludes it.
    ("carboidrato",
     ("diff0", col("composicao:carboidrato_g"), col("composicao:fibra_alimentar_g"))),
    ("materia_mineral", col("composicao:cinzas_g")),
    ("fibra_total", col("composicao:fibra_alimentar_g")),
    ("calcio", col("composicao:calcio_mg")),
    ("fosforo", col("composicao:fosforo_mg")),
    ("magnesio", col("composicao:magnesio_mg")),
    ("sodio", col("composicao:sodio_mg")),
    ("potassio", col("composicao:potassio_mg")),
    ("ferro", col("composicao:ferro_mg")),
    ("cobre", col("composicao:cobre_mg")),
    ("zinco", col("composicao:zinco_mg")),
    ("manganes", col("composicao:manganes_mg")),
    ("vit_a", ("fn", taco_vitamin_a)),
    ("vit_b1", col("composicao:tiamina_mg")),
    ("vit_b2", col("composicao:riboflavina_mg")),
    ("niacina", col("composicao:niacina_mg")),
    ("vit_b6", col("composicao:piridoxina_mg")),
    ("vit_c", col("composicao:vitamina_c_mg")),
    ("gordura_saturada", col("acidos_graxos:saturados_g")),
    ("gordura_mono", col("acidos_graxos:monoinsaturados_g")),
    ("gordura_poli", col("acidos_graxos:poliinsaturados_g")),
    ("gordura_trans",
     ("sum_any", [col("acidos_graxos:ag_18_1t_g"), col("acidos_graxos:ag_18_2t_g")])),
    ("colesterol", col("composicao:colesterol_mg")),
    ("ag_laurico", col("acidos_graxos:ag_12_0_g")),
    ("ag_miristico", col("acidos_graxos:ag_14_0_g")),
    ("ag_palmitico", col("acidos_graxos:ag_16_0_g")),
    ("ag_estearico", col("acidos_graxos:ag_18_0_g")),
    ("ag_oleico", col("acidos_graxos:ag_18_1_g")),
    ("ag_linoleico", col("acidos_graxos:ag_18_2_n6_g")),
    ("ag_araquidico", col("acidos_graxos:ag_20_0_g")),
    ("ag_beenico", col("acidos_graxos:ag_22_0_g")),
    ("omega3_total", ("sum_any", [col("acidos_graxos:ag_18_3_n3_g", G_TO_MG),
                                  col("acidos_graxos:ag_20_5_g", G_TO_MG),
                                  col("acidos_graxos:ag_22_6_g", G_TO_MG)])),
    ("omega3_ala", col("acidos_graxos:ag_18_3_n3_g", G_TO_MG)),
    ("omega3_epa", col("acidos_graxos:ag_20_5_g", G_TO_MG)),
    ("omega3_dha", col("acidos_graxos:ag_22_6_g", G_TO_MG)),
    ("omega6_total", ("sum_any", [col("acidos_graxos:ag_18_2_n6_g", G_TO_MG),
                                  col("acidos_graxos:ag_20_4_g", G_TO_MG)])),
    ("omega6_la", col("acidos_graxos:ag_18_2_n6_g", G_TO_MG)),
    ("omega6_aa", col("acidos_graxos:ag_20_4_g", G_TO_MG)),
    ("arginina", col("aminoacidos:arginina_g", G_TO_MG)),
    ("histidina", col("aminoacidos:histidina_g", G_TO_MG)),
    ("isoleucina", col("aminoacidos:isoleucina_g", G_TO_MG)),
    ("leucina", col("aminoacidos:leucina_g", G_TO_MG)),
    ("lisina", col("aminoacidos:lisina_g", G_TO_MG)),
    ("metionina", col("aminoacidos:metionina_g", G_TO_MG)),
    ("metionina_cistina", ("sum_all", [col("aminoacidos:metionina_g", G_TO_MG),
                                       col("aminoacidos:cistina_g", G_TO_MG)])),
    ("cistina", col("aminoacidos:cistina_g", G_TO_MG)),
    ("fenilalanina", col("aminoacidos:fenilalanina_g", G_TO_MG)),
    ("fenilalanina_tirosina", ("sum_all", [col("aminoacidos:fenilalanina_g", G_TO_MG),
                                           col("aminoacidos:tirosina_g", G_TO_MG)])),
    ("tirosina", col("aminoacidos:tirosina_g", G_TO_MG)),
    ("treonina", col("aminoacidos:treonina_g", G_TO_MG)),
    ("triptofano", col("aminoacidos:triptofano_g", G_TO_MG)),
    ("valina", col("aminoacidos:valina_g", G_TO_MG)),
    ("alanina", col("aminoacidos:alanina_g", G_TO_MG)),
    ("ac_aspartico", col("aminoacidos:acido_aspartico_g", G_TO_MG)),
    ("ac_glutamico", col("aminoacidos:acido_glutamico_g", G_TO_MG)),
    ("glicina", col("aminoacidos:glicina_g", G_TO_MG)),
    ("prolina", col("aminoacidos:prolina_g", G_TO_MG)),
    ("serina", col("aminoacidos:serina_g", G_TO_MG)),
]


def usda(number, factor=1):
    return col(number, factor)


def usda_amino(number):
    return col(number, G_TO_MG)


USDA_RULES = [
    ("energia", usda("208")),
    ("umidade", usda("255")),
    ("proteina", usda("203")),
    ("gordura_total", usda("204")),
    # SR28 205 is carbohydrate by difference including fibre; the catalogue's excludes it.
    ("carboidrato", ("diff0", usda("205"), usda("291"))),
    ("materia_mineral", usda("207")),
    ("amido", usda("209")),
    ("glicose", usda("211")),
    ("frutose", usda("212")),
    ("galactose", usda("287")),
    ("sacarose", usda("210")),
    ("lactose", usda("213")),
    ("maltose", usda("214")),
    ("fibra_total", usda("291")),
    ("calcio", usda("301")),
    ("fosforo", usda("305")),
    ("magnesio", usda("304")),
    ("sodio", usda("307")),
    ("potassio", usda("306")),
    ("ferro", usda("303")),
    ("cobre", usda("312")),
    ("zinco", usda("309")),
    ("manganes", usda("315")),
    ("selenio", usda("317")),
    ("vit_a", usda("318")),
    ("vit_d", ("first", [usda("324"), usda("328", VIT_D_UI_PER_MCG)])),
    ("vit_e", usda("323", VIT_E_UI_PER_MG)),
    ("vit_k", usda("430")),
    ("vit_b1", usda("404")),
    ("vit_b2", usda("405")),
    ("niacina", usda("406")),
    ("pantotenico", usda("410")),
    ("vit_b6", usda("415")),
    ("folato", usda("417")),
    ("vit_b12", usda("418")),
    ("vit_c", usda("401")),
    ("colina", usda("421")),
    ("gordura_saturada", usda("606")),
    ("gordura_mono", usda("645")),
    ("gordura_poli", usda("646")),
    ("gordura_trans", usda("605")),
    ("colesterol", usda("601")),
    ("ag_butirico", usda("607")),
    ("ag_caproico", usda("608")),
    ("ag_caprilico", usda("609")),
    ("ag_caprico", usda("610")),
    ("ag_laurico", usda("611")),
    ("ag_miristico", usda("612")),
    ("ag_palmitico", usda("613")),
    ("ag_margaritico", usda("653")),
    ("ag_estearico", usda("614")),
    ("ag_oleico", ("first", [usda("617"), usda("674")])),
    ("ag_linoleico", ("first", [usda("618"), usda("675")])),
    ("ag_araquidico", usda("615")),
    ("ag_beenico", usda("624")),
    ("ag_erucico", ("first", [usda("630"), usda("676")])),
    ("omega3_total", ("sum_any", [("first", [usda("851", G_TO_MG), usda("619", G_TO_MG)]),
                                  usda("629", G_TO_MG), usda("621", G_TO_MG)])),
    ("omega3_ala", ("first", [usda("851", G_TO_MG), usda("619", G_TO_MG)])),
    ("omega3_epa", usda("629", G_TO_MG)),
    ("omega3_dha", usda("621", G_TO_MG)),
    ("omega6_total", ("sum_any", [("first", [usda("675", G_TO_MG), usda("618", G_TO_MG)]),
                                  usda("685", G_TO_MG),
                                  ("first", [usda("855", G_TO_MG), usda("620", G_TO_MG)])])),
    ("omega6_la", ("first", [usda("675", G_TO_MG), usda("618", G_TO_MG)])),
    ("omega6_gla", usda("685", G_TO_MG)),
    ("omega6_aa", ("first", [usda("855", G_TO_MG), usda("620", G_TO_MG)])),
    ("arginina", usda_amino("511")),
    ("histidina", usda_amino("512")),
    ("isoleucina", usda_amino("503")),
    ("leucina", usda_amino("504")),
    ("lisina", usda_amino("505")),
    ("metionina", usda_amino("506")),
    ("metionina_cistina", ("sum_all", [usda_amino("506"), usda_amino("507")])),
    ("cistina", usda_amino("507")),
    ("fenilalanina", usda_amino("508")),
    ("fenilalanina_tirosina", ("sum_all", [usda_amino("508"), usda_amino("509")])),
    ("tirosina", usda_amino("509")),
    ("treonina", usda_amino("502")),
    ("triptofano", usda_amino("501")),
    ("valina", usda_amino("510")),
    ("alanina", usda_amino("513")),
    ("ac_aspartico", usda_amino("514")),
    ("ac_glutamico", usda_amino("515")),
    ("glicina", usda_amino("516")),
    ("prolina", usda_amino("517")),
    ("hidroxiprolina", usda_amino("521")),
    ("serina", usda_amino("518")),
    ("beta_caroteno", usda("321", MCG_TO_MG)),
    ("beta_criptoxantina", usda("334", MCG_TO_MG)),
    ("licopeno", usda("337", MCG_TO_MG)),
    # SR28 reports lutein and zeaxanthin as one value; it is filed under lutein.
    ("luteina", usda("338", MCG_TO_MG)),
]


def compose(rules, lookup, catalogue_order):
    """code -> Decimal for every rule with a value, in catalogue order."""
    values = {}
    for code, rule in rules:
        value = evaluate(rule, lookup)
        if value is not None:
            if value < 0:
                raise ConversionError("valor negativo para %s: %s" % (code, value))
            values[code] = value
    position = {code: i for i, code in enumerate(catalogue_order)}
    return sorted(values.items(), key=lambda item: position[item[0]])


# --------------------------------------------------------------------------- Spanish names


def strip_accents(text):
    return "".join(c for c in unicodedata.normalize("NFD", text) if unicodedata.category(c) != "Mn")


def read_dictionary(path):
    words = {}
    with open(path, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f):
            key = row["pt"].strip().upper()
            if key in words:
                raise ConversionError("dicionário: palavra repetida %s" % key)
            words[key] = row["es"].strip()
    return words


def read_phrases(path):
    phrases = []
    with open(path, encoding="utf-8", newline="") as f:
        for row in csv.DictReader(f):
            phrases.append((row["pt"].strip(), row["es"].strip()))
    return phrases


def read_simple_list(path, column):
    with open(path, encoding="utf-8", newline="") as f:
        return {row[column].strip().upper() for row in csv.DictReader(f)}


def apply_case(pattern, replacement):
    """Replacement in the case pattern of the word it replaces."""
    letters = [c for c in pattern if c.isalpha()]
    if letters and all(c.isupper() for c in letters):
        return replacement.upper()
    if letters and letters[0].isupper():
        lowered = replacement.lower()
        return lowered[:1].upper() + lowered[1:]
    return replacement.lower()


WORD_RE = re.compile(r"[^\W\d_]+(?:['’-][^\W\d_]+)*")


def phrase_pattern(phrase):
    """Regex for a phrase in any case, words joined by blanks or hyphens, accents optional."""
    parts = []
    for word in phrase.split():
        letters = []
        for c in word:
            base = strip_accents(c)
            if base != c:
                letters.append("[%s%s]" % (re.escape(c), re.escape(base)))
            else:
                letters.append(re.escape(c))
        parts.append("".join(letters))
    return re.compile(r"(?<![^\W\d_])" + r"[\s-]+".join(parts) + r"(?![^\W\d_])", re.IGNORECASE)


class Translator:
    """Portuguese food name -> Spanish, by fixed phrases and then word by word."""

    def __init__(self, words, phrases, untranslated_ok):
        self.words = words
        self.phrases = [(phrase_pattern(pt), es) for pt, es in phrases]
        self.untranslated_ok = untranslated_ok

    def _word(self, token, missing):
        key = token.upper()
        if key in self.words:
            return apply_case(token, self.words[key])
        if key in self.untranslated_ok:
            return token
        if "-" in token:
            return "-".join(self._word(piece, missing) for piece in token.split("-"))
        missing.append(key)
        return token

    def translate(self, name):
        """(Spanish name, list of Portuguese words that no entry covers)."""
        missing = []
        spans = []
        for pattern, replacement in self.phrases:
            for match in pattern.finditer(name):
                if any(s < match.end() and match.start() < e for s, e, _ in spans):
                    continue
                first_word = re.split(r"[\s-]+", match.group(0))[0]
                spans.append((match.start(), match.end(), apply_case(first_word, replacement)))
        spans.sort()
        out = []
        cursor = 0
        for start, end, text in spans + [(len(name), len(name), "")]:
            chunk = name[cursor:start]
            out.append(WORD_RE.sub(lambda m: self._word(m.group(0), missing), chunk))
            out.append(text)
            cursor = end
        return "".join(out), missing


# Spanish adjectives that open a comma-separated part ("cruda", "cocidos") and must agree with
# the noun they describe. Stems take o / a / os / as.
AGREEING_STEMS = {
    "CRUD", "COCID", "ASAD", "FRIT", "GUISAD", "REHOGAD", "MOLID", "ENTER", "CONGELAD",
    "ENLATAD", "ESCURRID", "SALAD", "DESCREMAD", "SEMIDESCREMAD", "CONDENSAD", "TOSTAD",
    "DESHIDRATAD", "SEC", "BLANC", "NEGR", "ROJ", "AMARILL", "MORAD", "CREMOS", "FRESC",
    "CRIOLL", "RELLEN", "REFINAD", "FERMENTAD", "CONDIMENTAD", "QUEMAD", "MADUR", "RALLAD",
    "DESGRASAD", "PARTID", "PRENSAD", "CLARIFICAD", "INDUSTRIALIZAD", "ENRIQUECID",
    "ENVASAD", "ROSAD", "LIST", "CRIAD", "BOVIN", "AISLAD", "REVUELT", "ITALIAN",
    "DIETÉTIC", "GRUES", "ACHOCOLATAD", "INSTANTÁNE",
}
# Adjectives that do not change with gender; a part made of one of them alone is skipped
# when looking for the noun.
INVARIANT_ADJECTIVES = {"DULCE", "INTEGRAL", "VERDE", "GRANDE", "NATURAL", "INFANTIL",
                        "VEGETAL", "TRADICIONAL", "PAULISTA", "CARIOCA", "MINERO"}
# Spanish nouns whose gender their ending does not tell (ending in a/as is feminine, o/os
# masculine).
SPANISH_NOUN_GENDER = {
    "LECHE": "f", "CARNE": "f", "COL": "f", "SAL": "f", "NUEZ": "f", "PIEL": "f", "MIEL": "f",
    "COCCIÓN": "f", "INFUSIÓN": "f",
    **{w: "m" for w in (
        "PAN", "ARROZ", "MAÍZ", "PEREJIL", "AJÍ", "JAMÓN", "SALMÓN", "MELÓN", "LIMÓN",
        "CAMARÓN", "ATÚN", "TÉ", "CAFÉ", "PURÉ", "YOGUR", "AGUACATE", "TOMATE", "CHOCOLATE",
        "MANÍ", "FRIJOL", "CORAZÓN", "RIÑÓN", "PULMÓN", "FILETE", "BISTEC", "ALMIDÓN",
        "CUSCÚS", "ACEITE", "FAISÁN", "ÑANDÚ", "BISONTE", "JABALÍ", "ALCE", "PEZ", "CAZÓN",
        "BAGRE", "ARENQUE", "BOQUERÓN", "COLÍN", "HALIBUT", "MEJILLÓN", "CALAMAR", "KÉFIR",
        "REQUESÓN",
        "CHAMPIÑÓN", "KALE", "BRÓCOLI", "CALABACÍN", "CHAYOTE", "QUIMBOMBÓ", "ÑAME", "CAMOTE",
        "KIWI", "CAQUI", "MARACUYÁ", "MARAÑÓN", "ANÓN", "JOCOTE", "GIRASOL", "AJONJOLÍ",
        "PIÑÓN", "ALTRAMUZ", "PÁNCREAS", "TOFU", "MOTE", "PEJIBAYE", "SURUBÍ", "ESCABECHE",
        "CEBOLLÍN", "AZÚCAR", "COPOAZÚ", "GUARANÁ", "UMBÚ", "BABASÚ", "ASAÍ", "CUADRIL",
        "CHARQUI", "SESOS", "BROTE", "CALDO", "QUIPE", "STROGONOFF", "CEREAL", "CEREALES",
        "PASTEL", "PASTELITO", "FLANCO", "VACÍO", "PERNIL", "LOMO", "MONDONGO", "SEBO")},
}


def _gender_of_ending(word):
    bare = strip_accents(word).upper()
    if bare.endswith(("A", "AS")):
        return "f"
    if bare.endswith(("O", "OS")):
        return "m"
    return None


def _agreeing_form(word):
    """(stem, plural) when word is an agreeing adjective, else None."""
    upper = word.upper()
    for ending, plural in (("OS", True), ("AS", True), ("O", False), ("A", False)):
        if upper.endswith(ending) and upper[:-len(ending)] in AGREEING_STEMS:
            return upper[:-len(ending)], plural
    return None


LEADING_WORD_RE = re.compile(r"^(\s*)([^\W\d_]+)(.*)$", re.DOTALL)
CONNECTORS = {"DE", "DEL", "SIN", "CON", "EN", "AL", "A", "Y", "PARA"}


def agree_adjectives(name_pt, name_es, untranslated_ok):
    """Makes part-opening adjectives of a Spanish name agree with their noun.

    Word-by-word translation keeps the Portuguese adjective's gender, which is wrong where
    the Spanish noun's gender differs (MANGA, CRUA -> MANGO, CRUDO; LEITE, CONDENSADO ->
    LECHE, CONDENSADA). The noun an adjective describes is found in the Portuguese name: the
    nearest earlier part that is not an adjective, a prepositional part, a number or a
    variety name, and whose gender (by its ending) matches the adjective or is unknown.
    Where the Spanish noun's gender cannot be told, the name is left as it is.
    """
    parts_pt, parts_es = name_pt.split(","), name_es.split(",")
    if len(parts_pt) != len(parts_es):
        return name_es

    def leading(part):
        match = LEADING_WORD_RE.match(part)
        return (match.group(1), match.group(2), match.group(3)) if match else None

    for i, part in enumerate(parts_es):
        head = leading(part)
        if not head or not _agreeing_form(head[1]):
            continue
        stem, plural = _agreeing_form(head[1])
        wanted_pt = _gender_of_ending(head[1])
        gender = None
        for j in range(i - 1, -1, -1):
            pt_head, es_head = leading(parts_pt[j]), leading(parts_es[j])
            if not pt_head or not es_head:
                continue  # a number or a percentage
            word_pt, word_es = pt_head[1].upper(), es_head[1]
            single_invariant = (word_es.upper() in INVARIANT_ADJECTIVES
                                and not es_head[2].strip())
            if (word_pt in untranslated_ok or word_pt in CONNECTORS or single_invariant
                    or es_head[1].upper() in CONNECTORS or _agreeing_form(word_es)):
                continue
            pt_gender = _gender_of_ending(word_pt)
            if pt_gender is not None and pt_gender != wanted_pt:
                continue
            gender = SPANISH_NOUN_GENDER.get(word_es.upper()) or _gender_of_ending(word_es)
            break
        if gender is None:
            continue
        ending = ("o" if gender == "m" else "a") + ("s" if plural else "")
        parts_es[i] = head[0] + apply_case(head[1], stem + ending) + head[2]
    return ",".join(parts_es)


def load_translator():
    folder = os.path.join(DATA_DIR, "dictionary")
    return Translator(read_dictionary(os.path.join(folder, "food_words_pt_es.csv")),
                      read_phrases(os.path.join(folder, "food_phrases_pt_es.csv")),
                      read_simple_list(os.path.join(folder, "untranslated_words.csv"), "word"))


PORTUGUESE_ONLY_LETTERS = set("ãõçâêôàÃÕÇÂÊÔÀ")


# --------------------------------------------------------------------------- public files


def read_taco(folder):
    """numero -> {"numero", "descricao", "categoria", "<table>:<column>": text}."""
    tables = [("composicao", "taco4_composicao_centesimal_minerais_vitaminas.csv"),
              ("acidos_graxos", "taco4_acidos_graxos.csv"),
              ("aminoacidos", "taco4_aminoacidos.csv")]
    foods = {}
    for prefix, filename in tables:
        path = os.path.join(folder, filename)
        with open(path, encoding="utf-8", newline="") as f:
            for row in csv.DictReader(f):
                number = row["numero"].strip()
                if prefix == "composicao":
                    if number in foods:
                        raise ConversionError("TACO: alimento repetido %s" % number)
                    foods[number] = {"numero": number, "descricao": row["descricao"].strip(),
                                     "categoria": row["categoria"].strip()}
                elif number not in foods:
                    raise ConversionError("TACO: %s não está na tabela de composição" % number)
                for key, text in row.items():
                    if key not in ("numero", "categoria", "descricao"):
                        foods[number]["%s:%s" % (prefix, key)] = text
    return foods


def _sr28_fields(line):
    return [field.strip("~") for field in line.rstrip("\r\n").split("^")]


def read_usda(folder, wanted):
    """(descriptions NDB -> {desc, refuse}, values NDB -> {Nutr_No: Decimal}) for wanted foods."""
    descriptions = {}
    with open(os.path.join(folder, "FOOD_DES.txt"), encoding="latin-1", newline="") as f:
        for line in f:
            fields = _sr28_fields(line)
            if fields[0] in wanted:
                refuse = fields[8].strip()
                descriptions[fields[0]] = {"desc": fields[2],
                                           "refuse": Decimal(refuse) if refuse else None}
    plain = os.path.join(folder, "NUT_DATA.txt")
    if os.path.exists(plain):
        stream = open(plain, encoding="latin-1", newline="")
    else:
        stream = io.TextIOWrapper(gzip.open(plain + ".gz"), encoding="latin-1", newline="")
    values = {}
    with stream:
        for line in stream:
            number = line[1:6]
            if number not in wanted:
                continue
            fields = _sr28_fields(line)
            values.setdefault(fields[0], {})[fields[1]] = Decimal(fields[2])
    return descriptions, values


def read_commented_csv(path):
    with open(path, encoding="utf-8", newline="") as f:
        lines = [line for line in f if line.strip() and not line.startswith("#")]
    return list(csv.DictReader(lines))


# --------------------------------------------------------------------------- cooking factors


def cooking_factor(raw, cooked, basis):
    """Yield factor (cooked weight / raw weight) from two compositions per 100 g.

    basis "materia_seca": dry matter is conserved, fcy = (100 − moisture raw) / (100 − moisture
    cooked). basis "proteina": protein is conserved, fcy = protein raw / protein cooked.
    Returns None when the inputs needed are missing or not positive.
    """
    if basis == "materia_seca":
        m_raw, m_cooked = raw.get("umidade"), cooked.get("umidade")
        if m_raw is None or m_cooked is None:
            return None
        top, bottom = Decimal(100) - m_raw, Decimal(100) - m_cooked
    elif basis == "proteina":
        top, bottom = raw.get("proteina"), cooked.get("proteina")
        if top is None or bottom is None:
            return None
    else:
        raise ConversionError("cocção: base desconhecida %r" % basis)
    if top <= 0 or bottom <= 0:
        return None
    return (top / bottom).quantize(Decimal("0.001"), rounding=decimal.ROUND_HALF_EVEN)


def correction_factor(refuse_percent):
    """Purchase weight / usable raw weight from a refuse share in percent."""
    if refuse_percent is None or refuse_percent < 0 or refuse_percent >= 100:
        return None
    return (Decimal(100) / (Decimal(100) - refuse_percent)).quantize(
        Decimal("0.001"), rounding=decimal.ROUND_HALF_EVEN)


# --------------------------------------------------------------------------- build


def food_id(table, number):
    return str(uuid.uuid5(FOOD_ID_NAMESPACE, "%s:%s" % (table, number)))


def build(taco_dir, usda_dir):
    """All seed rows: (foods, nutrient rows, cooking factor rows, problems)."""
    catalogue, order = read_catalogue()
    translator = load_translator()
    overrides = {row["key"]: row["name_es"] for row in
                 read_commented_csv(os.path.join(HERE, "name_es_overrides.csv"))}
    problems = []
    foods, nutrients, compositions = [], [], {}

    def add_food(table, number, name, source, composition):
        key = "%s:%s" % (table, number)
        if key in overrides:
            name_es, missing = overrides.pop(key), []
        else:
            name_es, missing = translator.translate(name)
            name_es = agree_adjectives(name, name_es, translator.untranslated_ok)
        for word in missing:
            problems.append("%s: palavra sem tradução: %s (%s)" % (key, word, name))
        leftover = sorted(set(c for c in name_es if c in PORTUGUESE_ONLY_LETTERS))
        if leftover and not any(w.upper() in translator.untranslated_ok
                                for w in WORD_RE.findall(name_es)):
            problems.append("%s: letras do português no nome espanhol: %s" % (key, name_es))
        identifier = food_id(table, number)
        foods.append({"id": identifier, "name": name, "name_es": name_es, "kind": "alimento",
                      "species": "", "source": source.format(n=number), "food_group": "",
                      "food_table": table, "review_status": "validado", "active": "true",
                      "clinic_id": ""})
        for code, value in composition:
            if code not in catalogue:
                raise ConversionError("código fora do catálogo: %s" % code)
            nutrients.append({"food_id": identifier, "nutrient_code": code,
                              "amount_per_100g": format_amount(value)})
        compositions[key] = dict(composition)
        return identifier

    taco = read_taco(taco_dir)
    if len(taco) != 597:
        problems.append("TACO: esperados 597 alimentos, lidos %d" % len(taco))
    for number in sorted(taco, key=int):
        row = taco[number]

        def lookup(column, row=row):
            return parse_taco_cell(row[column]) if column in row else None
        add_food("taco", number, row["descricao"], TACO_SOURCE, compose(TACO_RULES, lookup, order))

    selection = read_commented_csv(os.path.join(HERE, "usda_selection.csv"))
    wanted = [row["ndb_no"].strip() for row in selection]
    if len(set(wanted)) != len(wanted):
        problems.append("USDA: NDB repetido na seleção")
    descriptions, values = read_usda(usda_dir, set(wanted))
    for row in selection:
        number = row["ndb_no"].strip()
        if number not in descriptions:
            problems.append("USDA: NDB %s não existe no SR28" % number)
            continue
        data = values.get(number, {})
        add_food("usda", number, row["name_pt"].strip(), USDA_SOURCE,
                 compose(USDA_RULES, data.get, order))

    for key in overrides:
        problems.append("nome espanhol para alimento inexistente: %s" % key)

    factors = []
    seen = set()
    for pair in read_commented_csv(os.path.join(HERE, "cooking_pairs.csv")):
        table, raw_no, cooked_no = pair["table"], pair["raw"].strip(), pair["cooked"].strip()
        raw_key, cooked_key = "%s:%s" % (table, raw_no), "%s:%s" % (table, cooked_no)
        if raw_key not in compositions or cooked_key not in compositions:
            problems.append("cocção: par com alimento inexistente %s / %s" % (raw_key, cooked_key))
            continue
        if cooked_key in seen:
            problems.append("cocção: alimento pronto com dois pares: %s" % cooked_key)
            continue
        seen.add(cooked_key)
        fcy = cooking_factor(compositions[raw_key], compositions[cooked_key], pair["basis"])
        if fcy is None:
            problems.append("cocção: sem dados para %s / %s" % (raw_key, cooked_key))
            continue
        fc = correction_factor(descriptions[raw_no]["refuse"]) if table == "usda" else None
        factors.append({"food_id": food_id(table, cooked_no), "fcy": format_amount(fcy),
                        "fc": "" if fc is None else format_amount(fc), "validated": "false"})
    return foods, nutrients, factors, problems


FOOD_COLUMNS = ["id", "name", "name_es", "kind", "species", "source", "food_group",
                "food_table", "review_status", "active", "clinic_id"]
NUTRIENT_COLUMNS = ["food_id", "nutrient_code", "amount_per_100g"]
FACTOR_COLUMNS = ["food_id", "fcy", "fc", "validated"]

CREDITS = """\
# Credits of the base-food seed

These files are generated by `data/converter/build_seed.py`; do not edit them by hand.

- `foods.csv`, `food_nutrients.csv`: rows with `food_table` "taco" come from
  NEPA – UNICAMP. Tabela Brasileira de Composição de Alimentos – TACO. 4ª ed. revisada e
  ampliada. Campinas: NEPA-UNICAMP, 2011. ("É permitida a reprodução total ou parcial do
  material, desde que seja citada a fonte.")
  Rows with `food_table` "usda" come from U.S. Department of Agriculture, Agricultural
  Research Service, Nutrient Data Laboratory. USDA National Nutrient Database for Standard
  Reference, Release 28 (Slightly revised). Version Current: May 2016 (public domain; the
  same data are distributed today as "SR Legacy" in FoodData Central).
  Values were mapped onto the nutrient catalogue and converted to its units as described in
  `data/README.md`; Spanish names and the Portuguese names of USDA foods are ours.
- `food_cooking_factors.csv`: derived by us from the two tables above, not published by
  either. `fcy` = yield of the cooked entry from its raw entry in the same table, assuming
  that dry matter (plant foods) or protein (meat, fish, eggs) is conserved in cooking;
  `fc` = 100 / (100 − refuse %) of the raw USDA entry, empty for TACO (no refuse data).
  The pairs are listed in `data/converter/cooking_pairs.csv`. Not reviewed: `validated` false.
"""


def write_csv(path, columns, rows):
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=columns, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)


def write_seed(out_dir, foods, nutrients, factors):
    folder = os.path.join(out_dir, "foods")
    os.makedirs(folder, exist_ok=True)
    write_csv(os.path.join(folder, "foods.csv"), FOOD_COLUMNS, foods)
    write_csv(os.path.join(folder, "food_nutrients.csv"), NUTRIENT_COLUMNS, nutrients)
    write_csv(os.path.join(folder, "food_cooking_factors.csv"), FACTOR_COLUMNS, factors)
    with open(os.path.join(folder, "CREDITS.md"), "w", encoding="utf-8", newline="") as f:
        f.write(CREDITS)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--taco", required=True, help="folder with the TACO 4 CSV files")
    parser.add_argument("--usda", required=True, help="folder with the USDA SR28 ASCII files")
    parser.add_argument("--out", required=True, help="data folder; files go to <out>/foods/")
    args = parser.parse_args(argv)
    try:
        foods, nutrients, factors, problems = build(args.taco, args.usda)
    except (ConversionError, OSError, KeyError) as error:
        print("build_seed: %s" % error, file=sys.stderr)
        return 1
    if problems:
        for problem in problems:
            print("build_seed: %s" % problem, file=sys.stderr)
        return 1
    write_seed(args.out, foods, nutrients, factors)
    tables = {}
    for food in foods:
        tables[food["food_table"]] = tables.get(food["food_table"], 0) + 1
    print("build_seed: %s; %d composition rows; %d cooking factors" % (
        ", ".join("%d %s foods" % (n, t) for t, n in sorted(tables.items())),
        len(nutrients), len(factors)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
