"""Tests of the base-food converter and of the committed nutrient and seed files.

Run from the repository root:  python3 -m unittest discover -s data/converter -v
"""

import csv
import filecmp
import os
import re
import shutil
import tempfile
import unicodedata
import unittest
from decimal import Decimal

import build_seed as b

REPO = os.path.dirname(os.path.dirname(b.HERE))
NUTRIENTS = os.path.join(b.DATA_DIR, "nutrients")
FOODS = os.path.join(b.DATA_DIR, "foods")
PUBLIC = os.path.join(os.path.dirname(REPO), "shared", "data", "food_composition")


def read_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f))


def write_text(path, text, encoding="utf-8"):
    with open(path, "w", encoding=encoding, newline="") as f:
        f.write(text)


class NumberTest(unittest.TestCase):
    def test_format_amount(self):
        cases = [
            ("zero", "0", "0"),
            ("zero with decimals", "0.000000", "0"),
            ("integer", "1000", "1000"),
            ("trailing zeros dropped", "2.500000", "2.5"),
            ("g to mg product", str(Decimal("0.031556") * 1000), "31.556"),
            ("ten significant digits", "123.456789012345", "123.456789"),
            ("small value, no exponent", "0.0000123", "0.0000123"),
            ("rounding half even", "1.00000000005", "1"),
            ("large value", "16706", "16706"),
        ]
        for name, given, expected in cases:
            with self.subTest(name):
                self.assertEqual(b.format_amount(Decimal(given)), expected)

    def test_taco_markers(self):
        cases = [("trace is zero", "Tr", Decimal(0)), ("not applicable", "NA", None),
                 ("being re-analysed", "*", None), ("not analysed", "", None),
                 ("number", "70.138667", Decimal("70.138667")),
                 ("negative carbohydrate kept for flooring", "-0.026667", Decimal("-0.026667"))]
        for name, given, expected in cases:
            with self.subTest(name):
                self.assertEqual(b.parse_taco_cell(given), expected)
        with self.assertRaises(b.ConversionError):
            b.parse_taco_cell("1,5")


TACO_MAIN_HEADER = ("numero,categoria,descricao,umidade_pct,energia_kcal,energia_kj,proteina_g,"
                    "lipideos_g,colesterol_mg,carboidrato_g,fibra_alimentar_g,cinzas_g,calcio_mg,"
                    "magnesio_mg,manganes_mg,fosforo_mg,ferro_mg,sodio_mg,potassio_mg,cobre_mg,"
                    "zinco_mg,retinol_mcg,re_mcg,rae_mcg,tiamina_mg,riboflavina_mg,piridoxina_mg,"
                    "niacina_mg,vitamina_c_mg\n")
TACO_FA_HEADER = ("numero,categoria,descricao,saturados_g,monoinsaturados_g,poliinsaturados_g,"
                  "ag_12_0_g,ag_14_0_g,ag_16_0_g,ag_18_0_g,ag_20_0_g,ag_22_0_g,ag_24_0_g,"
                  "ag_14_1_g,ag_16_1_g,ag_18_1_g,ag_20_1_g,ag_18_2_n6_g,ag_18_3_n3_g,ag_20_4_g,"
                  "ag_20_5_g,ag_22_5_g,ag_22_6_g,ag_18_1t_g,ag_18_2t_g\n")
TACO_AA_HEADER = ("numero,categoria,descricao,triptofano_g,treonina_g,isoleucina_g,leucina_g,"
                  "lisina_g,metionina_g,cistina_g,fenilalanina_g,tirosina_g,valina_g,arginina_g,"
                  "histidina_g,alanina_g,acido_aspartico_g,acido_glutamico_g,glicina_g,"
                  "prolina_g,serina_g\n")


class TacoMappingTest(unittest.TestCase):
    """Small TACO files with the markers and conversions that matter."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        write_text(os.path.join(cls.folder, "taco4_composicao_centesimal_minerais_vitaminas.csv"),
                   TACO_MAIN_HEADER
                   # A vegetable: fibre inside carbohydrate, retinol NA, carotenoid RE, Tr.
                   + '1,Verduras,"Cenoura, crua",90.1,34.1,142.7,1.3,0.2,NA,7.7,3.2,0.8,'
                     '23,11,0.2,28,0.2,3,315,0.04,0.2,NA,933,466,Tr,Tr,Tr,Tr,5.1\n'
                   # A meat: fibre NA, negative carbohydrate, retinol without RE, "*" and empty.
                   + '2,Carnes,"Frango, fígado, cru",77.75,106.5,445.5,17.6,3.49,340.6,-0.02,NA,'
                     '1.2,5.6,27.8,0.35,343.9,9.54,82.4,280.5,0.26,3.7,3863.33,,,*,,Tr,6.36,\n'
                   # Retinol and RE both given (animal food with some carotenoid).
                   + '3,Cereais,"Curau, milho verde",78.7,78.4,328,2.4,1.6,8.6,13.9,0.5,0.6,'
                     '60,12,0.1,66,0.2,21,138,0.02,0.3,12.07,20.07,16.07,0.05,0.08,0.03,0.4,Tr\n')
        write_text(os.path.join(cls.folder, "taco4_acidos_graxos.csv"),
                   TACO_FA_HEADER
                   + '1,Verduras,"Cenoura, crua",0.1,Tr,0.1,,,,,,,,,,,,0.05,0.02,,,,,,\n'
                   + '2,Carnes,"Frango, fígado, cru",1.1,0.8,0.9,,0.01,0.6,0.4,,,,,,0.7,,0.4,'
                     '0.01,0.21,Tr,0.01,0.09,0.02,\n')
        write_text(os.path.join(cls.folder, "taco4_aminoacidos.csv"),
                   TACO_AA_HEADER
                   + '2,Carnes,"Frango, fígado, cru",0.2,0.7,0.8,1.5,1.2,0.4,,0.9,0.6,1,1.1,0.5,'
                     '1,1.6,2.2,1,0.9,0.8\n')
        _, order = b.read_catalogue()
        foods = b.read_taco(cls.folder)
        cls.values = {}
        for number, row in foods.items():
            def lookup(column, row=row):
                return b.parse_taco_cell(row[column]) if column in row else None
            cls.values[number] = dict(b.compose(b.TACO_RULES, lookup, order))

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_no_row_without_a_published_value(self):
        carrot, liver = self.values["1"], self.values["2"]
        self.assertNotIn("colesterol", carrot)  # NA
        self.assertNotIn("fibra_total", liver)  # NA
        self.assertNotIn("vit_b1", liver)  # "*"
        self.assertNotIn("vit_b2", liver)  # empty
        self.assertNotIn("vit_c", liver)  # empty
        self.assertNotIn("omega3_epa", carrot)  # empty fatty acid cell
        self.assertNotIn("cistina", liver)  # empty amino acid cell

    def test_trace_is_zero(self):
        self.assertEqual(self.values["1"]["vit_b1"], Decimal(0))
        self.assertEqual(self.values["1"]["gordura_mono"], Decimal(0))
        self.assertEqual(self.values["2"]["omega3_epa"], Decimal(0))

    def test_carbohydrate_excludes_fibre_and_is_never_negative(self):
        self.assertEqual(self.values["1"]["carboidrato"], Decimal("4.5"))  # 7.7 − 3.2
        self.assertEqual(self.values["2"]["carboidrato"], Decimal(0))  # −0.02, no fibre
        self.assertEqual(self.values["1"]["energia"], Decimal("34.1"))  # as the table gives it

    def test_vitamin_a_in_ui(self):
        # Carotenoid RE only: 933 × 10.
        self.assertEqual(self.values["1"]["vit_a"], Decimal("9330"))
        # Preformed retinol only (no RE published): 3863.33 × 3.333333333.
        self.assertEqual(b.format_amount(self.values["2"]["vit_a"]), "12877.76667")
        # Both: 12.07 × 3.333333333 + (20.07 − 12.07) × 10.
        self.assertEqual(b.format_amount(self.values["3"]["vit_a"]), "120.2333333")

    def test_fatty_and_amino_acids_in_catalogue_units(self):
        liver = self.values["2"]
        self.assertEqual(liver["omega6_la"], Decimal("400"))
        self.assertEqual(liver["ag_linoleico"], Decimal("0.4"))
        self.assertEqual(liver["omega3_dha"], Decimal("90"))
        self.assertEqual(liver["omega3_total"], Decimal("100"))  # 10 + 0 + 90
        self.assertEqual(liver["omega6_total"], Decimal("610"))  # 400 + 210
        self.assertEqual(liver["gordura_trans"], Decimal("0.02"))  # 18:2t empty, 18:1t given
        self.assertEqual(liver["lisina"], Decimal("1200"))
        self.assertNotIn("metionina_cistina", liver)  # cystine missing: no partial sum
        self.assertEqual(liver["fenilalanina_tirosina"], Decimal("1500"))

    def test_rows_follow_catalogue_order(self):
        _, order = b.read_catalogue()
        codes = list(self.values["2"])
        self.assertEqual(codes, sorted(codes, key=order.index))


class UsdaMappingTest(unittest.TestCase):
    """Small SR28 files in the original format (Latin-1, ~text~, ^ separators)."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        write_text(os.path.join(cls.folder, "FOOD_DES.txt"),
                   "~99001~^~0500~^~Test bird, drumstick, raw~^~X~^^^~Y~^^42^^6.25^4^9^4\r\n"
                   "~99002~^~1100~^~Test leaf, raw~^~Y~^^^~Y~^^^^6.25^^^\r\n", "latin-1")
        rows = [("99001", "203", "18.5"), ("99001", "255", "75"), ("99001", "205", "0"),
                ("99001", "328", "0.2"), ("99001", "323", "0.5"), ("99001", "619", "0.03"),
                ("99001", "629", "0.01"), ("99001", "505", "1.6"), ("99001", "506", "0.5"),
                ("99001", "507", "0.2"), ("99001", "318", "82"),
                ("99002", "205", "4"), ("99002", "291", "5"), ("99002", "324", "0"),
                ("99002", "328", "0"), ("99002", "851", "0.1"), ("99002", "619", "0.2"),
                ("99002", "321", "5626"), ("99002", "338", "12198")]
        write_text(os.path.join(cls.folder, "NUT_DATA.txt"),
                   "".join("~%s~^~%s~^%s^1^^~1~^^^^^^^^^^^01/2000^\r\n" % r for r in rows),
                   "latin-1")
        _, order = b.read_catalogue()
        cls.descriptions, data = b.read_usda(cls.folder, {"99001", "99002"})
        cls.values = {n: dict(b.compose(b.USDA_RULES, d.get, order)) for n, d in data.items()}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_unit_conversions(self):
        bird, leaf = self.values["99001"], self.values["99002"]
        self.assertEqual(bird["vit_d"], Decimal("8"))  # 0.2 mcg × 40, no 324 row
        self.assertEqual(leaf["vit_d"], Decimal(0))  # 324 preferred when present
        self.assertEqual(bird["vit_e"], Decimal("0.745"))  # 0.5 mg × 1.49
        self.assertEqual(bird["vit_a"], Decimal("82"))  # already UI
        self.assertEqual(bird["lisina"], Decimal("1600"))
        self.assertEqual(bird["metionina_cistina"], Decimal("700"))
        self.assertEqual(leaf["beta_caroteno"], Decimal("5.626"))
        self.assertEqual(leaf["luteina"], Decimal("12.198"))

    def test_fallbacks_and_sums(self):
        bird, leaf = self.values["99001"], self.values["99002"]
        self.assertEqual(bird["omega3_ala"], Decimal("30"))  # 619 when 851 is absent
        self.assertEqual(leaf["omega3_ala"], Decimal("100"))  # 851 wins over 619
        self.assertEqual(bird["omega3_total"], Decimal("40"))  # ALA + EPA, DHA absent
        self.assertNotIn("omega3_dha", bird)
        self.assertEqual(leaf["carboidrato"], Decimal(0))  # 4 − 5 floored
        self.assertEqual(bird["carboidrato"], Decimal(0))

    def test_refuse_gives_correction_factor(self):
        self.assertEqual(self.descriptions["99001"]["refuse"], Decimal(42))
        self.assertEqual(b.correction_factor(Decimal(42)), Decimal("1.724"))
        self.assertIsNone(self.descriptions["99002"]["refuse"])
        self.assertIsNone(b.correction_factor(None))
        self.assertEqual(b.correction_factor(Decimal(0)), Decimal("1.000"))


class CookingFactorTest(unittest.TestCase):
    def test_bases(self):
        rice_raw = {"umidade": Decimal("13.2"), "proteina": Decimal("7.2")}
        rice_cooked = {"umidade": Decimal("69.1"), "proteina": Decimal("2.5")}
        self.assertEqual(b.cooking_factor(rice_raw, rice_cooked, "materia_seca"), Decimal("2.809"))
        chicken_raw = {"umidade": Decimal("74.8"), "proteina": Decimal("21.5")}
        chicken_cooked = {"umidade": Decimal("63.8"), "proteina": Decimal("32.0")}
        self.assertEqual(b.cooking_factor(chicken_raw, chicken_cooked, "proteina"),
                         Decimal("0.672"))

    def test_missing_or_zero_inputs_give_no_factor(self):
        self.assertIsNone(b.cooking_factor({"umidade": Decimal(70)}, {}, "materia_seca"))
        self.assertIsNone(b.cooking_factor({"proteina": Decimal(0)}, {"proteina": Decimal(1)},
                                           "proteina"))
        self.assertIsNone(b.cooking_factor({"umidade": Decimal(100)}, {"umidade": Decimal(90)},
                                           "materia_seca"))
        with self.assertRaises(b.ConversionError):
            b.cooking_factor({}, {}, "peso")


class TranslatorTest(unittest.TestCase):
    def setUp(self):
        words = {"FRANGO": "POLLO", "PEITO": "PECHUGA", "COZIDO": "COCIDO", "SEM": "SIN",
                 "PELE": "PIEL", "DE": "DE", "DA": "DE LA", "COUVE-FLOR": "COLIFLOR",
                 "COUVE": "COL", "CRUA": "CRUDA", "ÓLEO": "ACEITE", "FOLHA": "HOJA"}
        phrases = [("batata doce", "CAMOTE"), ("grão de bico", "GARBANZO"),
                   ("óleo de peixe", "ACEITE DE PESCADO")]
        self.translator = b.Translator(words, phrases, {"FUJI"})

    def test_cases(self):
        cases = [
            ("upper case stays upper", "FRANGO, PEITO, SEM PELE, COZIDO",
             "POLLO, PECHUGA, SIN PIEL, COCIDO"),
            ("capitalised stays capitalised", "Frango, peito, cozido", "Pollo, pechuga, cocido"),
            ("multi-word replacement in lower case", "Folha da couve", "Hoja de la col"),
            ("phrase with hyphens", "Batata-doce, crua", "Camote, cruda"),
            ("phrase without accents, upper case", "GRAO DE BICO, COZIDO", "GARBANZO, COCIDO"),
            ("phrase with accent, lower case", "grão-de-bico", "garbanzo"),
            ("phrase beats its words", "Óleo de peixe", "Aceite de pescado"),
            ("hyphenated dictionary entry", "Couve-flor, crua", "Coliflor, cruda"),
            ("exception kept", "Fuji, crua", "Fuji, cruda"),
            ("hyphenated capitalised word", "Couve-Flor", "Coliflor"),
            ("numbers untouched", "Ovo, cozido/10minutos 5%", "Ovo, cocido/10minutos 5%"),
        ]
        for name, given, expected in cases:
            with self.subTest(name):
                translated, missing = self.translator.translate(given)
                self.assertEqual(translated, expected)
                if name != "numbers untouched":
                    self.assertEqual(missing, [])

    def test_untranslated_words_are_reported(self):
        _, missing = self.translator.translate("Frango, caipira, cozido")
        self.assertEqual(missing, ["CAIPIRA"])
        _, missing = self.translator.translate("Couve-manteiga")
        self.assertEqual(missing, ["MANTEIGA"])


class AgreementTest(unittest.TestCase):
    def test_cases(self):
        kept = {"MINAS"}
        cases = [
            ("Spanish noun of the other gender", "MANGA, CRUA", "MANGO, CRUDA", "MANGO, CRUDO"),
            ("noun of unknown ending from the table", "Leite, condensado", "Leche, condensado",
             "Leche, condensada"),
            ("nearest noun of the adjective's gender", "Frango, coxa, sem pele, crua",
             "Pollo, muslo, sin piel, cruda", "Pollo, muslo, sin piel, crudo"),
            ("adjectives and prepositional parts skipped", "Carne, bovina, acém, moído, cru",
             "Carne, bovina, aguja, molido, crudo", "Carne, bovina, aguja, molida, cruda"),
            ("noun of the other Portuguese gender skipped", "Abóbora, pescoço, crua",
             "Calabaza, cuello, cruda", "Calabaza, cuello, cruda"),
            ("kept variety names skipped", "Queijo, minas, frescal", "Queso, minas, fresco",
             "Queso, minas, fresco"),
            ("plural", "FRANGO, MIÚDOS, CRUS", "POLLO, MENUDENCIAS, CRUDOS",
             "POLLO, MENUDENCIAS, CRUDAS"),
            ("suffix after the adjective kept", "Ovo, de galinha, clara, cozida/10minutos",
             "Huevo, de gallina, clara, cocida/10minutos",
             "Huevo, de gallina, clara, cocida/10minutos"),
            ("unknown Spanish gender left alone", "Uva, Rubi, crua", "Uva, Rubí, cruda",
             "Uva, Rubí, cruda"),
            ("single invariant adjective skipped", "Biscoito, doce, recheado com morango",
             "Galleta, dulce, relleno con fresa", "Galleta, dulce, rellena con fresa"),
        ]
        for name, pt, es, expected in cases:
            with self.subTest(name):
                self.assertEqual(b.agree_adjectives(pt, es, kept), expected)


class IdTest(unittest.TestCase):
    def test_ids_are_stable_and_distinct(self):
        # Pinned: stored menus refer to these ids, so they must never change.
        self.assertEqual(b.food_id("taco", "1"), "9dd7124c-a1f5-5eef-96ad-e6a0148b3b10")
        self.assertNotEqual(b.food_id("taco", "1"), b.food_id("usda", "1"))
        self.assertEqual(b.food_id("usda", "05062"), b.food_id("usda", "05062"))


class CatalogueTest(unittest.TestCase):
    UNITS = {"kcal", "g", "mg", "mcg", "UI"}

    def setUp(self):
        self.rows = read_rows(os.path.join(NUTRIENTS, "catalogue.csv"))
        self.codes = [row["code"] for row in self.rows]
        self.groups = read_rows(os.path.join(NUTRIENTS, "groups.csv"))

    def test_catalogue_invariants(self):
        self.assertEqual(len(self.rows), 111)
        self.assertEqual([int(r["position"]) for r in self.rows], list(range(1, 112)))
        self.assertEqual(len(set(self.codes)), 111)
        group_codes = {g["code"] for g in self.groups}
        for row in self.rows:
            with self.subTest(row["code"]):
                self.assertRegex(row["code"], r"^[a-z][a-z0-9_]*$")
                self.assertIn(row["unit"], self.UNITS)
                self.assertIn(row["group"], group_codes)
                self.assertEqual(row["name"], unicodedata.normalize("NFC", row["name"]))
                self.assertEqual(row["name"], row["name"].strip())
                if row["code"] == "purinas":
                    self.assertEqual(row["legacy"], "")
                else:
                    self.assertRegex(row["legacy"], r"^(ALIM_|MATERIA_MINERAL$)[A-Z0-9_]*$")
        legacy = [r["legacy"] for r in self.rows if r["legacy"]]
        self.assertEqual(len(set(legacy)), len(legacy))
        by_code = {r["code"]: r for r in self.rows}
        self.assertEqual(by_code["pantotenico"]["name"], "Ácido pantotênico (B5)")
        self.assertEqual(by_code["omega3_epa"]["name"], "Ômega 3 EPA")
        self.assertEqual((by_code["vit_a"]["unit"], by_code["selenio"]["unit"]), ("UI", "mcg"))

    def test_group_tables(self):
        self.assertEqual([g["code"] for g in self.groups],
                         ["geral", "lipidios", "carboidratos", "fibras", "minerais", "vitaminas",
                          "omegas", "aminoacidos", "aminoacidos_ne", "outros"])
        evaluation = {g["code"]
                      for g in read_rows(os.path.join(NUTRIENTS, "evaluation_groups.csv"))}
        supplement = {g["code"]
                      for g in read_rows(os.path.join(NUTRIENTS, "supplement_groups.csv"))}
        self.assertEqual(len(evaluation), 7)
        self.assertEqual(len(supplement), 5)
        for group in self.groups:
            self.assertIn(group["evaluation_group"], evaluation)
            self.assertIn(group["supplement_group"], supplement | {""})

    def test_relations_refer_to_catalogue_codes(self):
        for row in read_rows(os.path.join(NUTRIENTS, "composites.csv")):
            self.assertIn(row["composite_code"], self.codes)
            self.assertIn(row["part_code"], self.codes)
        for row in read_rows(os.path.join(NUTRIENTS, "synonyms.csv")):
            self.assertIn(row["code"], self.codes)
            self.assertIn(row["synonym_of"], self.codes)
        for row in read_rows(os.path.join(NUTRIENTS, "ui_per_mg.csv")):
            self.assertEqual(next(r for r in self.rows if r["code"] == row["code"])["unit"], "UI")

    def test_spanish_names_cover_the_catalogue(self):
        rows = read_rows(os.path.join(NUTRIENTS, "names_es.csv"))
        self.assertEqual([r["code"] for r in rows], self.codes)
        self.assertTrue(all(r["name_es"].strip() for r in rows))

    def test_entry_units(self):
        units = {r["code"]: r["units"].split("|") for r in
                 read_rows(os.path.join(NUTRIENTS, "entry_units.csv"))}
        self.assertEqual(list(units), self.codes)
        for row in self.rows:
            with self.subTest(row["code"]):
                self.assertEqual(units[row["code"]][0], row["unit"])
                self.assertEqual(len(set(units[row["code"]])), len(units[row["code"]]))
        self.assertEqual(units["vit_a"], ["UI", "RE", "mcg", "mg", "g"])
        self.assertEqual(units["selenio"], ["mcg", "mg", "g", "kg", "%"])
        self.assertEqual(units["energia"], ["kcal"])


class SeedFilesTest(unittest.TestCase):
    """Invariants of the committed seed, whatever the public files."""

    @classmethod
    def setUpClass(cls):
        cls.foods = read_rows(os.path.join(FOODS, "foods.csv"))
        cls.nutrients = read_rows(os.path.join(FOODS, "food_nutrients.csv"))
        cls.factors = read_rows(os.path.join(FOODS, "food_cooking_factors.csv"))
        cls.catalogue = {r["code"]: r for r in read_rows(os.path.join(NUTRIENTS, "catalogue.csv"))}

    def test_foods(self):
        tables = [f["food_table"] for f in self.foods]
        self.assertEqual(tables.count("taco"), 597)
        self.assertGreaterEqual(tables.count("usda"), 300)
        self.assertEqual(len({f["id"] for f in self.foods}), len(self.foods))
        for food in self.foods:
            with self.subTest(food["name"]):
                self.assertEqual((food["kind"], food["review_status"], food["active"],
                                  food["clinic_id"]), ("alimento", "validado", "true", ""))
                self.assertTrue(food["name"] and food["name_es"] and food["source"])
                self.assertFalse(set(food["name_es"]) & b.PORTUGUESE_ONLY_LETTERS
                                 and not re.search(r"PAÇOCA|PONCÃ|TUCUMÃ|MANIÇOBA|BAIÃO|JUÇARA",
                                                   food["name_es"].upper()))

    def test_composition_rows(self):
        ids = {f["id"] for f in self.foods}
        seen = set()
        for row in self.nutrients:
            key = (row["food_id"], row["nutrient_code"])
            self.assertNotIn(key, seen)
            seen.add(key)
            self.assertIn(row["food_id"], ids)
            self.assertIn(row["nutrient_code"], self.catalogue)
            self.assertRegex(row["amount_per_100g"], r"^\d+(\.\d+)?$")
        # Grams never exceed the food itself (100.5 g tolerance of the grams check).
        for row in self.nutrients:
            if self.catalogue[row["nutrient_code"]]["unit"] == "g":
                self.assertLessEqual(Decimal(row["amount_per_100g"]), Decimal("100.5"), row)

    def test_cooking_factors(self):
        ids = {f["id"] for f in self.foods}
        self.assertEqual(len({r["food_id"] for r in self.factors}), len(self.factors))
        for row in self.factors:
            self.assertIn(row["food_id"], ids)
            self.assertEqual(row["validated"], "false")
            self.assertTrue(Decimal("0.2") < Decimal(row["fcy"]) < Decimal(8), row)
            if row["fc"]:
                self.assertGreaterEqual(Decimal(row["fc"]), 1)


@unittest.skipUnless(os.path.isdir(PUBLIC), "public tables not found beside the repository")
class RegenerationTest(unittest.TestCase):
    def test_regenerating_reproduces_the_committed_files(self):
        out = tempfile.mkdtemp()
        try:
            code = b.main(["--taco", os.path.join(PUBLIC, "taco4"),
                           "--usda", os.path.join(PUBLIC, "usda_sr28"), "--out", out])
            self.assertEqual(code, 0)
            for name in ("foods.csv", "food_nutrients.csv", "food_cooking_factors.csv",
                         "CREDITS.md"):
                with self.subTest(name):
                    self.assertTrue(filecmp.cmp(os.path.join(out, "foods", name),
                                                os.path.join(FOODS, name), shallow=False),
                                    "%s differs: run build_seed.py and commit" % name)
        finally:
            shutil.rmtree(out)


if __name__ == "__main__":
    unittest.main()
