"""The converter translates the food names of the shared case table as the engine does.

data/dictionary/spanish_name_cases.tsv is read by this test and by the engine's
(engine/src/foods/foods_test.cc), so the two translators of Portuguese food names answer the same
cases. Rows whose note starts with "converter differs" are known differences of the converter;
they must keep differing until it is fixed, and then lose their mark.
"""
import csv
import os
import unittest

import build_seed

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(os.path.dirname(HERE), "dictionary", "spanish_name_cases.tsv")


def read_cases():
    with open(CASES, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


class SpanishNameCasesTest(unittest.TestCase):
    def test_converter_answers_the_shared_cases(self):
        translator = build_seed.load_translator()
        cases = read_cases()
        self.assertGreaterEqual(len(cases), 19)
        for case in cases:
            with self.subTest(pt=case["pt"]):
                got, _ = translator.translate(case["pt"])
                if case["note"].startswith("converter differs"):
                    self.assertNotEqual(got, case["es"], "fixed: remove the row's mark")
                else:
                    self.assertEqual(got, case["es"])


if __name__ == "__main__":
    unittest.main()
