"""The seed files' columns are the server schema's, so the converter cannot drift from it.

The schema (server/schema/*.schema) is the one declaration of the food tables; the seed loader
refuses a column it does not declare, but only at start. This test refuses it at conversion time
and checks that the committed files carry exactly the converter's columns.
"""
import csv
import os
import unittest

import build_breeds
import build_guidelines
import build_requirements
import build_seed

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SCHEMA_DIR = os.path.join(ROOT, "server", "schema")
TABLE_KEYWORDS = {"primary", "unique", "check", "index"}


def schema_columns():
    """{table: set of column names}, with the Spanish twins the `es` attribute adds."""
    tables = {}
    current = None
    for name in sorted(os.listdir(SCHEMA_DIR)):
        if not name.endswith(".schema"):
            continue
        with open(os.path.join(SCHEMA_DIR, name), encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].rstrip()
                if line.startswith("table "):
                    current = tables.setdefault(line.split()[1], set())
                elif line.startswith("  ") and current is not None:
                    words = line.split()
                    if words[0] in TABLE_KEYWORDS:
                        continue
                    current.add(words[0])
                    if "es" in words[2:]:
                        current.add(words[0] + "_es")
                elif line and not line.startswith(" "):
                    current = None
    return tables


class SeedColumnsTest(unittest.TestCase):
    def test_converter_columns_are_schema_columns(self):
        tables = schema_columns()
        cases = [
            ("foods", build_seed.FOOD_COLUMNS),
            ("food_nutrients", build_seed.NUTRIENT_COLUMNS),
            ("food_cooking_factors", build_seed.FACTOR_COLUMNS),
            ("requirement_profiles", build_requirements.PROFILE_COLUMNS),
            ("requirement_values", build_requirements.VALUE_COLUMNS),
            ("guidelines", build_guidelines.COLUMNS),
            ("breeds", build_breeds.COLUMNS),
        ]
        for table, columns in cases:
            with self.subTest(table=table):
                self.assertIn(table, tables)
                self.assertEqual(set(columns) - tables[table], set())

    def test_committed_files_have_the_converter_columns(self):
        cases = [
            ("foods/foods.csv", build_seed.FOOD_COLUMNS),
            ("foods/food_nutrients.csv", build_seed.NUTRIENT_COLUMNS),
            ("foods/food_cooking_factors.csv", build_seed.FACTOR_COLUMNS),
            ("requirements/requirement_profiles.csv", build_requirements.PROFILE_COLUMNS),
            ("requirements/requirement_values.csv", build_requirements.VALUE_COLUMNS),
            ("guidelines/guidelines.csv", build_guidelines.COLUMNS),
            ("breeds/breeds.csv", build_breeds.COLUMNS),
        ]
        for path, columns in cases:
            with self.subTest(path=path):
                with open(os.path.join(ROOT, "data", path), encoding="utf-8", newline="") as f:
                    self.assertEqual(next(csv.reader(f)), columns)

    def test_schema_reader_sees_the_spanish_twin(self):
        self.assertIn("name_es", schema_columns()["foods"])


if __name__ == "__main__":
    unittest.main()
