"""Tests of the guidelines page texts: the cards file, its conversion and the committed seed.

Run from the repository root:  python3 -m unittest discover -s data/converter -v
"""

import copy
import csv
import filecmp
import json
import os
import re
import shutil
import tempfile
import unittest

import build_guidelines as g
import build_seed as b

GUIDELINES = os.path.join(b.DATA_DIR, "guidelines")

# Words that are Portuguese and never Spanish: a Spanish text holding one was not translated.
PORTUGUESE_WORDS = re.compile(r"\b(não|com|uma|você|são|também|pelo|pela|até|ou|em|"
                              r"sem|mais|muito|quando|depois|cães|gordura|dieta com)\b",
                              re.I)


class CardsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.document = g.read_cards()
        cls.rows = g.build(cls.document)

    def test_every_species_covers_its_catalogue_topics(self):
        for species, topics in g.TOPICS.items():
            with self.subTest(species):
                covered = [r["topic"] for r in self.rows if r["species"] == species]
                self.assertEqual(set(covered), set(topics))

    def test_cards_name_their_sources(self):
        for row in self.rows:
            with self.subTest(row["title"]):
                self.assertTrue(row["source"])
                for part in row["source"].split(g.SOURCE_SEPARATOR):
                    self.assertIn(part, self.document["sources"].values())

    def test_texts_in_both_languages(self):
        for card in self.document["cards"]:
            with self.subTest(card["species"] + ":" + card["key"]):
                self.assertEqual(len(card["items"]), len(card["items_es"]))
                for text in card["items"] + card["items_es"]:
                    self.assertEqual(text, text.strip())
                    self.assertTrue(text.endswith("."), text)
                for text in [card["title_es"]] + card["items_es"]:
                    self.assertFalse(set(text) & b.PORTUGUESE_ONLY_LETTERS, text)
                    self.assertIsNone(PORTUGUESE_WORDS.search(text), text)

    def test_rows(self):
        self.assertEqual(len({r["id"] for r in self.rows}), len(self.rows))
        # Pinned: the page may be linked to an entry.
        self.assertEqual(self.rows[0]["id"], g.guideline_id("cao", "cardio_mixomatosa"))
        for species in g.TOPICS:
            positions = [int(r["position"]) for r in self.rows if r["species"] == species]
            self.assertEqual(positions, list(range(1, len(positions) + 1)))
        for row in self.rows:
            self.assertIsInstance(json.loads(row["items"]), list)
            self.assertEqual(len(json.loads(row["items"])), len(json.loads(row["items_es"])))

    def test_broken_cards_are_refused(self):
        def broken(change):
            document = copy.deepcopy(self.document)
            change(document["cards"])
            return document

        cases = [
            ("topic outside the catalogue of the species",
             lambda cards: cards[0].update(topic="Odontologia")),
            ("cat card under a dog-only topic",
             lambda cards: next(c for c in cards if c["species"] == "gato").update(
                 topic="Pâncreas")),
            ("Spanish item missing", lambda cards: cards[0]["items_es"].pop()),
            ("no source", lambda cards: cards[0].update(sources=[])),
            ("unknown source", lambda cards: cards[0].update(sources=["nada"])),
            ("repeated card", lambda cards: cards.append(copy.deepcopy(cards[0]))),
            ("topic split in two", lambda cards: cards.append(
                dict(copy.deepcopy(cards[0]), key="outra"))),
        ]
        for name, change in cases:
            with self.subTest(name):
                with self.assertRaises(g.GuidelineError):
                    g.build(broken(change))


class GuidelineRegenerationTest(unittest.TestCase):
    def test_regenerating_reproduces_the_committed_files(self):
        out = tempfile.mkdtemp()
        try:
            self.assertEqual(g.main(["--out", out]), 0)
            for name in ("guidelines.csv", "CREDITS.md"):
                with self.subTest(name):
                    self.assertTrue(filecmp.cmp(os.path.join(out, "guidelines", name),
                                                os.path.join(GUIDELINES, name), shallow=False),
                                    "%s differs: run build_guidelines.py and commit" % name)
            with open(os.path.join(GUIDELINES, "guidelines.csv"), encoding="utf-8",
                      newline="") as f:
                self.assertEqual(list(csv.DictReader(f))[0]["topic_es"], "Cardiopatías")
        finally:
            shutil.rmtree(out)


if __name__ == "__main__":
    unittest.main()
