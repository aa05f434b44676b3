"""Tests of the breed catalogue: the conversion rules on a small fixture and the committed seed.

Run from the repository root:  python3 -m unittest discover -s data/converter -v
"""

import copy
import csv
import filecmp
import os
import shutil
import tempfile
import unittest

import build_breeds as br
import build_seed as b

BREEDS = os.path.join(b.DATA_DIR, "breeds")
REPO = os.path.dirname(b.DATA_DIR)
PUBLIC = os.path.join(os.path.dirname(REPO), "shared", "data", "breeds")

WEIGHT_FIELDS = ["species", "breed_name_en", "breed_name_pt", "breed_name_es", "vbo_id",
                 "fci_ref", "size_class", "male_min_kg", "male_max_kg", "female_min_kg",
                 "female_max_kg", "any_min_kg", "any_max_kg", "source"]


def weight(species, en, pt, es, vbo, fci="", size="", male=("", ""), female=("", ""),
           both=("", ""), source="FCI standard No. 1 (EN) | Second page"):
    values = [species, en, pt, es, vbo, fci, size, male[0], male[1], female[0], female[1],
              both[0], both[1], source]
    return dict(zip(WEIGHT_FIELDS, values))


def term(vbo, species, name, fci="", sources="fci|akc"):
    return {"vbo_id": vbo, "species": species, "breed_name": name, "most_common_name": name,
            "fci_ref": fci, "recognized_by_sources": sources}


WEIGHTS = [
    weight("dog", "Labrador Retriever", "Labrador Retriever", "Labrador retriever", "VBO:1",
           "FCI:122", "grande", male=("29.48", "36.29"), female=("24.95", "31.75")),
    weight("dog", "Shih Tzu", "Shih Tzu", "Shih tzu", "VBO:2", "FCI:208", "pequena",
           both=("4.5", "8")),
    weight("dog", "Yorkshire Terrier", "Yorkshire Terrier", "Yorkshire terrier", "VBO:3",
           "FCI:86", "pequena", both=("", "3.2")),
    weight("dog", "Rottweiler", "Rottweiler", "Rottweiler", "VBO:4", "FCI:147", "gigante",
           male=("50", "50"), female=("42", "42")),
    weight("dog", "Poodle, Toy", "Poodle Toy", "Caniche toy", "VBO:5", "FCI:172", "pequena",
           both=("", "4.5")),
    weight("dog", "Poodle, Medium", "Poodle Médio", "Caniche mediano", "VBO:5", "FCI:172",
           source=""),
    weight("dog", "Mixed breed (SRD)", "Sem raça definida (SRD)", "Mestizo", "VBO:0200902",
           source=""),
    weight("cat", "Persian", "Persa", "Persa", "VBO:6", both=("3.18", "5.44"),
           source="Purina Canada breed page (Persian)"),
    weight("cat", "Russian Blue", "Azul Russo", "Azul ruso", "VBO:7", source=""),
]

VBO = [
    term("VBO:1", "dog", "Labrador Retriever", "FCI:122"),
    term("VBO:2", "dog", "Shih Tzu", "FCI:208"),
    term("VBO:3", "dog", "Yorkshire Terrier", "FCI:86"),
    term("VBO:4", "dog", "Rottweiler", "FCI:147"),
    term("VBO:5", "dog", "Poodle", "FCI:172"),
    term("VBO:6", "cat", "Persian", sources=""),
    term("VBO:7", "cat", "Russian Blue", sources=""),
    term("VBO:0200902", "dog", "Mixed breed", sources="venom"),
    term("VBO:10", "dog", "Affenpinscher", "FCI:186"),
    term("VBO:11", "dog", "Affenpinscher, Black", "FCI:186"),  # a colour term
    term("VBO:12", "dog", "Poodle, Standard Grey Fawn", "FCI:172"),
    term("VBO:13", "dog", "Toy Poodle", "FCI:172"),  # a standard already covered
    term("VBO:14", "dog", "Boykin Spaniel", sources="akc|ukc"),  # not an FCI breed
    term("VBO:15", "dog", "Alaskan Husky", sources="omia|venom"),
    term("VBO:16", "cat", "Aegean", sources=""),
]


def by_name(rows):
    return {r["name"]: r for r in rows}


class ConversionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.rows = br.build(WEIGHTS, VBO)
        cls.named = by_name(cls.rows)

    def test_selection(self):
        self.assertEqual(
            [(r["species"], r["name"]) for r in self.rows],
            [("cao", "Affenpinscher"), ("cao", "Labrador Retriever"), ("cao", "Poodle Médio"),
             ("cao", "Poodle Toy"), ("cao", "Rottweiler"), ("cao", "Shih Tzu"),
             ("cao", "Yorkshire Terrier"), ("gato", "Azul Russo"), ("gato", "Persa")])

    def test_weights_by_sex(self):
        cases = [
            # name: (female single, male single, male min, male max, female min, female max)
            ("Labrador Retriever", ("28.35", "32.885", "29.48", "36.29", "24.95", "31.75")),
            ("Shih Tzu", ("6.25", "6.25", "4.5", "8", "4.5", "8")),
            ("Rottweiler", ("42", "50", "50", "50", "42", "42")),
            # "up to 3.2 kg": a bound, no reference weight.
            ("Yorkshire Terrier", ("", "", "", "3.2", "", "3.2")),
            ("Persa", ("4.31", "4.31", "3.18", "5.44", "3.18", "5.44")),
            ("Azul Russo", ("", "", "", "", "", "")),
        ]
        columns = ["adult_weight_female_kg", "adult_weight_male_kg", "adult_weight_male_min_kg",
                   "adult_weight_male_max_kg", "adult_weight_female_min_kg",
                   "adult_weight_female_max_kg"]
        for name, expected in cases:
            with self.subTest(name):
                self.assertEqual(tuple(self.named[name][c] for c in columns), expected)

    def test_texts_and_sources(self):
        labrador = self.named["Labrador Retriever"]
        self.assertEqual(labrador["weight_source"], "FCI standard No. 1 (EN) · Second page")
        self.assertEqual(labrador["name_es"], "Labrador retriever")
        self.assertEqual(labrador["size"], "grande")
        self.assertEqual(self.named["Azul Russo"]["weight_source"], "")
        added = self.named["Affenpinscher"]
        self.assertEqual((added["name_es"], added["size"], added["weight_source"]),
                         ("Affenpinscher", "", ""))
        for row in self.rows:
            self.assertEqual((row["weight_review_status"], row["active"], row["clinic_id"]),
                             ("em_validacao", "true", ""))

    def test_ids_are_stable(self):
        # A breed is keyed by its VBO term, so it keeps its id when weights are added later;
        # varieties sharing a term add their English name.
        self.assertEqual(self.named["Affenpinscher"]["id"], br.breed_id("VBO:10"))
        self.assertEqual(self.named["Rottweiler"]["id"], br.breed_id("VBO:4"))
        self.assertEqual(self.named["Poodle Toy"]["id"], br.breed_id("VBO:5:Poodle, Toy"))
        # Pinned: patients refer to these ids.
        self.assertEqual(br.breed_id("VBO:0200800"), "1a2eecbe-4aa4-58c2-9b23-e086eca2a96e")

    def test_broken_inputs_are_refused(self):
        def broken(change):
            weights = copy.deepcopy(WEIGHTS)
            change(weights)
            return weights

        cases = [
            ("minimum above maximum", lambda w: w[0].update(male_min_kg="40")),
            ("weight that is not a number", lambda w: w[1].update(any_max_kg="8 kg")),
            ("weight in grams", lambda w: w[1].update(any_max_kg="8000")),
            ("weight without a source", lambda w: w[1].update(source="")),
            ("unknown VBO term", lambda w: w[0].update(vbo_id="VBO:999")),
            ("unknown species", lambda w: w[0].update(species="horse")),
            ("size for a cat", lambda w: w[7].update(size_class="pequena")),
            ("no Spanish name", lambda w: w[0].update(breed_name_es=" ")),
            ("one name twice", lambda w: w[1].update(breed_name_pt="Rottweiler")),
        ]
        for name, change in cases:
            with self.subTest(name):
                with self.assertRaises(br.BreedError):
                    br.build(broken(change), VBO)


class CommittedBreedsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(os.path.join(BREEDS, "breeds.csv"), encoding="utf-8", newline="") as f:
            cls.rows = list(csv.DictReader(f))
        cls.named = {(r["species"], r["name"]): r for r in cls.rows}

    def test_known_breeds(self):
        shepherd = self.named[("cao", "Pastor Alemão")]
        ranges = [shepherd["adult_weight_%s_kg" % c]
                  for c in ("male_min", "male_max", "female_min", "female_max")]
        self.assertEqual(ranges, ["30", "40", "22", "32"])
        self.assertEqual(shepherd["name_es"], "Pastor alemán")
        self.assertTrue(shepherd["weight_source"].startswith("FCI standard No. 166"))
        beagle = self.named[("cao", "Beagle")]
        self.assertEqual([beagle[c] for c in br.COLUMNS if "weight" in c and c.endswith("kg")],
                         [""] * 6)
        self.assertEqual(beagle["weight_source"], "")

    def test_rows(self):
        self.assertEqual(len({r["id"] for r in self.rows}), len(self.rows))
        self.assertFalse(any("SRD" in r["name"] for r in self.rows))
        counts = {s: sum(1 for r in self.rows if r["species"] == s) for s in ("cao", "gato")}
        self.assertGreater(counts["cao"], 300)
        self.assertGreater(counts["gato"], 20)
        for row in self.rows:
            with self.subTest(row["name"]):
                self.assertIn(row["size"], br.SIZES)
                self.assertTrue(row["name"] and row["name_es"])
                for sex in ("male", "female"):
                    low = row["adult_weight_%s_min_kg" % sex]
                    high = row["adult_weight_%s_max_kg" % sex]
                    if low and high:
                        self.assertLessEqual(float(low), float(high))


@unittest.skipUnless(os.path.isdir(PUBLIC), "breed files not found beside the repository")
class BreedRegenerationTest(unittest.TestCase):
    def test_regenerating_reproduces_the_committed_files(self):
        out = tempfile.mkdtemp()
        try:
            self.assertEqual(br.main(["--source", PUBLIC, "--out", out]), 0)
            for name in ("breeds.csv", "CREDITS.md"):
                with self.subTest(name):
                    self.assertTrue(filecmp.cmp(os.path.join(out, "breeds", name),
                                                os.path.join(BREEDS, name), shallow=False),
                                    "%s differs: run build_breeds.py and commit" % name)
        finally:
            shutil.rmtree(out)


if __name__ == "__main__":
    unittest.main()
