"""Tests of the requirement-table converter and of the committed requirement seed.

Run from the repository root:  python3 -m unittest discover -s data/converter -v
"""

import csv
import filecmp
import os
import shutil
import tempfile
import unittest
from decimal import Decimal

import build_requirements as r
import build_seed as b

REPO = os.path.dirname(os.path.dirname(b.HERE))
REQUIREMENTS = os.path.join(b.DATA_DIR, "requirements")
PUBLIC = os.path.join(os.path.dirname(REPO), "shared", "data", "requirements")

COLUMNS = ["species", "life_stage", "nutrient", "unit", "min_per_1000kcal", "max_per_1000kcal",
           "spec_code", "spec_unit", "min_in_spec_unit", "max_in_spec_unit", "value_type",
           "standard", "edition", "check"]
MAIN = {"FEDIAF": "2025 (Nutritional Guidelines, publication September 2025)",
        "AAFCO": "2014 revision (Appendix A, final 09/22/2014)", "NRC": "2006"}
PROPOSED = 'proposed 2014 revision (text "Proposed Revisions")'
OLDER = "older edition (2016-2017 numbering; exact year not printed on the pages read)"


def row(nutrient, unit, low, high, code, value_type="min", standard="FEDIAF", edition=None,
        check="cross-checked", stage="adult", species="dog", low_spec="", high_spec=""):
    return {"species": species, "life_stage": stage, "nutrient": nutrient, "unit": unit,
            "min_per_1000kcal": low, "max_per_1000kcal": high, "spec_code": code, "spec_unit": "",
            "min_in_spec_unit": low_spec, "max_in_spec_unit": high_spec, "value_type": value_type,
            "standard": standard, "edition": edition or MAIN[standard], "check": check}


# A small source with one case of every rule that decides a figure.
FIXTURE = [
    row("Protein", "g", "52.1", "", "proteina"),
    row("Calcium", "g", "1.45", "6.25", "calcio", "min; max (N)"),
    row("Selenium (wet diets)", "ug", "67.5", "", "selenio"),
    row("Selenium (dry diets)", "ug", "55", "", "selenio"),
    row("Selenium (wet diets) - EU legal maximum (L)", "ug", "", "142", "selenio",
        "legal max (L), DM basis only"),
    row("Vitamin D", "IU", "159", "800", "vit_d", "min; max (N)"),
    row("Vitamin D - EU legal maximum (L)", "IU", "", "567.5", "vit_d",
        "legal max (L), DM basis only"),
    row("Vitamin A - nutritional maximum (N)", "IU", "", "100000", "vit_a", "max (N)",
        edition=OLDER, check="single source"),
    row("Vitamin A", "IU", "1754", "", "vit_a"),
    row("Biotin", "ug", "", "", "biotina", "not established"),
    row("EPA + DHA (omega-3)", "g", "0.13", "", "omega3_epa+omega3_dha"),
    row("Ca / P ratio", "ratio", "1:1", "2:1", "", "min/max ratio (N)"),
    row("Iodine", "mg", "0.3", "", "iodo", low_spec="300"),
    # AAFCO: a conflict row of the proposed text, for a minimum and for a maximum that the
    # final text does not give; a variant row for large puppies; food types canned/extruded.
    row("Magnesium", "g", "0.15", "", "magnesio", standard="AAFCO", check="conflict"),
    row("Magnesium", "g", "0.1", "", "magnesio", "min/max", standard="AAFCO", edition=PROPOSED,
        check="conflict"),
    row("Iodine", "mg", "0.45", "", "iodo", standard="AAFCO", check="conflict"),
    row("Iodine", "mg", "0.45", "2.25", "iodo", "min/max", standard="AAFCO", edition=PROPOSED,
        check="conflict"),
    row("Calcium", "g", "3", "6.25", "calcio", "min/max", standard="AAFCO"),
    row("Calcium - maximum for growth formulas fed to large-size puppies", "g", "", "4.5",
        "calcio", "max", standard="AAFCO"),
    row("Copper (extruded)", "mg", "3.75", "", "cobre", standard="AAFCO"),
    row("Copper (canned)", "mg", "2.1", "", "cobre", standard="AAFCO"),
    # NRC: recommended allowance and minimal requirement; vitamins in mass units.
    row("Protein", "g", "25", "", "proteina", "RA", standard="NRC"),
    row("Protein", "g", "20", "", "proteina", "MR", standard="NRC"),
    row("Vitamin A", "ug", "379", "", "vit_a", "RA", standard="NRC", low_spec="1263"),
    row("Vitamin D", "ug", "3.4", "", "vit_d", "RA", standard="NRC"),
    row("Vitamin E", "mg", "7.5", "", "vit_e", "RA", standard="NRC"),
]

TABLES = [
    ("fediaf", "FEDIAF", "", "true"),
    ("aafco_puppy", "AAFCO", "large-size puppies", "true"),
    ("aafco_bitch", "AAFCO", "", "true"),
    ("nrc", "NRC", "", "false"),
]


def write_fixture(folder, rows=FIXTURE, tables=TABLES):
    with open(os.path.join(folder, r.SOURCE_FILE), "w", encoding="utf-8", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=COLUMNS, lineterminator="\n")
        writer.writeheader()
        writer.writerows(rows)
    tables_path = os.path.join(folder, "tables.csv")
    with open(tables_path, "w", encoding="utf-8", newline="") as f:
        f.write("# fixture\nkey,standard,src_species,src_stage,species,life_stage,active,variant,"
                "name,name_es,source,fit_pt,fit_es\n")
        for key, standard, variant, active in tables:
            f.write("%s,%s,dog,adult,cao,adulto,%s,%s,Tabela %s,Tabla %s,%s 2025,Para %s.,"
                    "Para %s.\n" % (key, standard, active, variant, key, key, standard, key, key))
    return tables_path


class UnitTest(unittest.TestCase):
    def test_conversion_to_the_catalogue_unit(self):
        cases = [
            ("g to mg", "1.45", "g", "calcio", "mg", "1450"),
            ("mg to mcg", "0.3", "mg", "iodo", "mcg", "300"),
            ("ug is mcg", "67.5", "ug", "selenio", "mcg", "67.5"),
            ("IU is UI", "159", "IU", "vit_d", "UI", "159"),
            ("same unit", "52.1", "g", "proteina", "g", "52.1"),
            ("retinol to UI, ten significant digits", "379", "ug", "vit_a", "UI", "1263.333333"),
            ("retinol upper limit", "3750", "ug", "vit_a", "UI", "12500"),
            ("cholecalciferol to UI", "3.4", "ug", "vit_d", "UI", "136"),
            ("mg of vitamin D to UI", "0.02", "mg", "vit_d", "UI", "800"),
        ]
        for name, value, unit, code, target, expected in cases:
            with self.subTest(name):
                converted = r.to_catalogue_unit(Decimal(value), unit, code, target)
                self.assertEqual(b.format_amount(converted), expected)

    def test_no_conversion_that_needs_an_assumption(self):
        # Vitamin E in mg has no one UI factor (it depends on the chemical form); a ratio or
        # an unknown unit has none either.
        self.assertIsNone(r.to_catalogue_unit(Decimal("7.5"), "mg", "vit_e", "UI"))
        self.assertIsNone(r.to_catalogue_unit(Decimal("1"), "ratio", "calcio", "mg"))
        self.assertIsNone(r.to_catalogue_unit(Decimal("1"), "IU", "calcio", "mg"))

    def test_brazilian_numbers_in_notes(self):
        cases = [("567.5", "567,5"), ("100000", "100.000"), ("2750", "2.750"), ("0.13", "0,13"),
                 ("1263.3333333333", "1.263,333333")]
        for given, expected in cases:
            self.assertEqual(r.brazilian(Decimal(given)), expected)


class RulesTest(unittest.TestCase):
    """The choices among figures, on a small source of their own."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp()
        tables_path = write_fixture(cls.folder)
        cls.profiles, cls.rows, cls.problems = r.build(cls.folder, tables_path)
        cls.by_key = {}
        for key, *_ in TABLES:
            profile = next(p for p in cls.profiles if p["id"] == r.profile_id(key))
            values = {v["nutrient_code"]: (v["min_per_1000kcal"], v["max_per_1000kcal"])
                      for v in cls.rows if v["profile_id"] == profile["id"]}
            cls.by_key[key] = (profile, values)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def test_no_problems(self):
        self.assertEqual(self.problems, [])

    def test_wet_food_figure_is_chosen_and_the_dry_one_noted(self):
        profile, values = self.by_key["fediaf"]
        self.assertEqual(values["selenio"], ("67.5", "142"))
        self.assertIn("alimento úmido (67,5 mcg)", profile["notes"])
        self.assertIn("para alimento seco, 55 mcg", profile["notes"])
        self.assertIn("alimento húmedo (67,5 mcg)", profile["notes_es"])
        _, aafco = self.by_key["aafco_bitch"]
        self.assertEqual(aafco["cobre"], ("2.1", ""))  # canned over extruded

    def test_lowest_maximum_is_stored_and_legal_maxima_are_named(self):
        profile, values = self.by_key["fediaf"]
        self.assertEqual(values["vit_d"], ("159", "567.5"))
        self.assertIn("800 UI é o máximo nutricional", profile["notes"])
        self.assertIn("Máximos legais da UE", profile["notes"])
        self.assertIn("selênio 142 mcg", profile["notes"])
        self.assertIn("vitamina D 567,5 UI", profile["notes"])

    def test_conflict_rows_lose_to_the_final_text_and_are_noted(self):
        profile, values = self.by_key["aafco_bitch"]
        self.assertEqual(values["magnesio"], ("150", ""))
        self.assertIn("Magnésio: conflito de leitura no mínimo", profile["notes"])
        self.assertIn("dá 100 mg", profile["notes"])
        # The proposed text's iodine maximum never fills the final text's empty maximum,
        # and an equal minimum is no conflict worth a note.
        self.assertEqual(values["iodo"], ("450", ""))
        self.assertIn("o texto final não dá máximo", profile["notes"])
        self.assertNotIn("Iodo: conflito de leitura no mínimo", profile["notes"])

    def test_another_edition_fills_only_an_empty_bound_and_is_named(self):
        profile, values = self.by_key["fediaf"]
        self.assertEqual(values["vit_a"], ("1754", "100000"))
        self.assertIn("edição anterior da FEDIAF", profile["notes"])
        self.assertIn("earlier FEDIAF edition", profile["source"])

    def test_variant_rows_only_for_the_table_that_names_them(self):
        puppy, puppy_values = self.by_key["aafco_puppy"]
        bitch, bitch_values = self.by_key["aafco_bitch"]
        self.assertEqual(puppy_values["calcio"], ("3000", "4500"))
        self.assertEqual(bitch_values["calcio"], ("3000", "6250"))
        self.assertIn("porte grande", puppy["notes"])
        self.assertIn("não usado nesta tabela", bitch["notes"])

    def test_missing_figures_are_absent_and_listed(self):
        profile, values = self.by_key["fediaf"]
        self.assertNotIn("biotina", values)  # not established: no row, never zero
        self.assertIn("a fonte não os estabelece: Biotina", profile["notes"])
        nrc, nrc_values = self.by_key["nrc"]
        # The other tables have selenium and calcium; NRC gives none in this source.
        self.assertNotIn("selenio", nrc_values)
        self.assertIn("Selênio", nrc["notes"])
        self.assertIn("Selenio", nrc["notes_es"])
        for _, values in self.by_key.values():
            for low, high in values.values():
                self.assertTrue(low or high)
                self.assertNotIn("0", (low, high))

    def test_ratio_and_combined_rows_are_notes_not_values(self):
        profile, values = self.by_key["fediaf"]
        self.assertEqual(set(values), {"proteina", "calcio", "selenio", "vit_d", "vit_a", "iodo"})
        self.assertIn("Relação Ca:P da fonte: mín. 1:1, máx. 2:1", profile["notes"])
        self.assertIn("Ômega 3 EPA e Ômega 3 DHA somados: mínimo de 130 mg", profile["notes"])

    def test_nrc_allowance_over_minimal_requirement_and_unconverted_vitamin_e(self):
        profile, values = self.by_key["nrc"]
        self.assertEqual(values["proteina"], ("25", ""))
        self.assertIn("requisito mínimo (MR) do NRC é 20 g", profile["notes"])
        self.assertEqual(values["vit_a"], ("1263.333333", ""))
        self.assertEqual(values["vit_d"], ("136", ""))
        self.assertNotIn("vit_e", values)
        self.assertIn("Vitamina E: a fonte dá 7,5 mg", profile["notes"])
        self.assertEqual(profile["active"], "false")

    def test_undecided_or_contradictory_figures_stop_the_build(self):
        cases = [
            ("two minima that no rule decides",
             [row("Zinc", "mg", "20.8", "", "zinco"), row("Zinc", "mg", "18", "", "zinco")]),
            ("minimum above maximum", [row("Zinc", "mg", "60", "50", "zinco", "min; max (N)")]),
            ("code outside the catalogue", [row("Fluor", "mg", "1", "", "fluor")]),
            ("the file's own conversion disagrees",
             [row("Iodine", "mg", "0.3", "", "iodo", low_spec="30")]),
        ]
        for name, rows in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp()
                try:
                    path = write_fixture(folder, rows, [("t", "FEDIAF", "", "true")])
                    _, _, problems = r.build(folder, path)
                    self.assertEqual(len(problems), 1, problems)
                finally:
                    shutil.rmtree(folder)


class RequirementSeedTest(unittest.TestCase):
    """Invariants of the committed requirement tables, whatever the source files."""

    @classmethod
    def setUpClass(cls):
        def read(name):
            with open(os.path.join(REQUIREMENTS, name), encoding="utf-8", newline="") as f:
                return list(csv.DictReader(f))

        cls.profiles = read("requirement_profiles.csv")
        cls.values = read("requirement_values.csv")
        cls.catalogue, _ = b.read_catalogue()
        cls.tables = r.read_tables()

    def test_profiles(self):
        self.assertEqual([p["id"] for p in self.profiles],
                         [r.profile_id(t["key"]) for t in self.tables])
        # Pinned: menus refer to these ids.
        self.assertEqual(r.profile_id("fediaf2025_cao_adulto_95"),
                         self.profiles[0]["id"])
        self.assertEqual(self.profiles[0]["id"], "c968311d-d93f-50f1-9581-2895c2f4e3f9")
        for profile in self.profiles:
            with self.subTest(profile["name"]):
                self.assertIn(profile["species"], ("cao", "gato"))
                self.assertIn(profile["life_stage"], ("adulto", "filhote", "reproducao"))
                # A table is chosen by the patient's life stage alone: a gestation table
                # under "adulto" would be chosen for every adult, males included.
                if "gestação" in profile["name"]:
                    self.assertEqual(profile["life_stage"], "reproducao")
                self.assertIn(profile["active"], ("true", "false"))
                self.assertEqual(profile["clinic_id"], "")
                self.assertRegex(profile["name"], r"^(FEDIAF 2025|AAFCO 2014|NRC 2006) — ")
                self.assertTrue(profile["source"].startswith(
                    {"FEDIAF": "FEDIAF", "AAFCO": "AAFCO", "NRC": "National Research Council"}[
                        profile["name"].split()[0]]))
                self.assertTrue(profile["notes"] and profile["notes_es"])
                for text in (profile["name_es"], profile["notes_es"]):
                    self.assertFalse(set(text) & b.PORTUGUESE_ONLY_LETTERS, text)
        # Every species and life stage has an active table.
        offered = {(p["species"], p["life_stage"]) for p in self.profiles if p["active"] == "true"}
        self.assertEqual(offered, {(s, stage) for s in ("cao", "gato")
                                   for stage in ("adulto", "filhote", "reproducao")})

    def test_values_use_catalogue_codes_and_plain_numbers(self):
        ids = {p["id"] for p in self.profiles}
        seen = set()
        for value in self.values:
            key = (value["profile_id"], value["nutrient_code"])
            with self.subTest(key):
                self.assertNotIn(key, seen)
                seen.add(key)
                self.assertIn(value["profile_id"], ids)
                self.assertIn(value["nutrient_code"], self.catalogue)
                low, high = value["min_per_1000kcal"], value["max_per_1000kcal"]
                self.assertTrue(low or high)
                for number in (low, high):
                    if number:
                        self.assertRegex(number, r"^\d+(\.\d+)?$")
                        self.assertGreater(Decimal(number), 0)
                if low and high:
                    self.assertLessEqual(Decimal(low), Decimal(high))
        for profile in self.profiles:
            count = sum(1 for v in self.values if v["profile_id"] == profile["id"])
            self.assertGreaterEqual(count, 30 if profile["active"] == "true" else 1,
                                    profile["name"])

    def test_known_figures(self):
        def value(name, code):
            pid = next(p["id"] for p in self.profiles if p["name"] == name)
            hit = [v for v in self.values if v["profile_id"] == pid and v["nutrient_code"] == code]
            return (hit[0]["min_per_1000kcal"], hit[0]["max_per_1000kcal"]) if hit else None

        self.assertEqual(value("FEDIAF 2025 — Cão adulto (95 kcal/kg^0,75)", "proteina"),
                         ("52.1", ""))
        self.assertEqual(value("FEDIAF 2025 — Cão adulto (95 kcal/kg^0,75)", "calcio"),
                         ("1450", "6250"))
        self.assertEqual(value("FEDIAF 2025 — Gato adulto (75 kcal/kg^0,67)", "taurina"),
                         ("670", ""))
        self.assertEqual(value("FEDIAF 2025 — Filhote de cão a partir de 14 semanas", "calcio"),
                         ("2500", "4500"))
        self.assertEqual(value("AAFCO 2014 — Filhote de cão (crescimento)", "calcio"),
                         ("3000", "4500"))
        self.assertEqual(value("AAFCO 2014 — Cadela em gestação e lactação", "calcio"),
                         ("3000", "6250"))
        self.assertIsNone(value("FEDIAF 2025 — Cão adulto (95 kcal/kg^0,75)", "biotina"))
        self.assertIsNone(value("NRC 2006 — Cão adulto (manutenção)", "vit_e"))


@unittest.skipUnless(os.path.isdir(PUBLIC), "requirement figures not found beside the repository")
class RequirementRegenerationTest(unittest.TestCase):
    def test_regenerating_reproduces_the_committed_files(self):
        out = tempfile.mkdtemp()
        try:
            self.assertEqual(r.main(["--source", PUBLIC, "--out", out]), 0)
            for name in ("requirement_profiles.csv", "requirement_values.csv", "CREDITS.md"):
                with self.subTest(name):
                    self.assertTrue(filecmp.cmp(os.path.join(out, "requirements", name),
                                                os.path.join(REQUIREMENTS, name), shallow=False),
                                    "%s differs: run build_requirements.py and commit" % name)
        finally:
            shutil.rmtree(out)


if __name__ == "__main__":
    unittest.main()
