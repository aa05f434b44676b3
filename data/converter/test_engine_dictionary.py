"""The engine's Spanish food-word table is generated from data/dictionary."""
import csv
import os
import unittest

import engine_dictionary


class EngineDictionaryTest(unittest.TestCase):
    def test_engine_table_matches_the_dictionary(self):
        self.assertEqual(engine_dictionary.main(["--check"]), 0,
                         "run data/converter/engine_dictionary.py after editing data/dictionary")

    def test_no_word_is_both_translated_and_kept_as_is(self):
        folder = os.path.dirname(engine_dictionary.WORDS)
        with open(engine_dictionary.WORDS, encoding="utf-8", newline="") as f:
            words = {row["pt"].strip().upper() for row in csv.DictReader(f)}
        untranslated = os.path.join(folder, "untranslated_words.csv")
        with open(untranslated, encoding="utf-8", newline="") as f:
            kept = {row["word"].strip().upper() for row in csv.DictReader(f)}
        self.assertEqual(words & kept, set())


if __name__ == "__main__":
    unittest.main()
