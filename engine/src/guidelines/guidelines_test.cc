// The guideline table's invariants (every target names a catalogue nutrient
// and carries its notes in both languages) and the merge's safety rule.
#include "zelvana/guidelines.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zelvana/nutrients.h"

namespace zelvana::guidelines {
namespace {

TEST(GuidelineTable, HoldsThirtyGuidelinesAndTwentySixRecords) {
  int with_targets = 0, registry = 0, notes = 0;
  std::set<std::string_view> codes;
  for (const Guideline& g : Catalogue()) {
    SCOPED_TRACE(std::string(g.code));
    EXPECT_TRUE(codes.insert(g.code).second) << "repeated code";
    EXPECT_TRUE(g.code.starts_with(std::string(g.species) + "_"));
    EXPECT_FALSE(g.name_es.empty());
    EXPECT_FALSE(g.short_es.empty());
    EXPECT_FALSE(g.group_es.empty());
    EXPECT_EQ(g.registry_only, !g.distribution.has_value());
    if (g.registry_only) {
      ++registry;
      EXPECT_TRUE(g.targets.empty());
      continue;
    }
    ++with_targets;
    std::set<std::string_view> nutrients;
    for (const Target& t : g.targets) {
      EXPECT_NE(nutrients::FindNutrient(t.nutrient), nullptr) << t.nutrient;
      EXPECT_TRUE(nutrients.insert(t.nutrient).second) << "two targets for " << t.nutrient;
      EXPECT_FALSE(t.range.empty());
      EXPECT_TRUE(t.note.ends_with(".") && t.note_es.ends_with(".")) << t.nutrient;
      ++notes;
    }
  }
  EXPECT_EQ(with_targets, 30);
  EXPECT_EQ(registry, 26);
  EXPECT_EQ(notes, 114);
  EXPECT_EQ(GuidelinesOf("cao").size(), 19u + 13u);
  EXPECT_EQ(GuidelinesOf("gato").size(), 11u + 13u);
}

// A requirement table's maximum is a safe limit. The rule as first written
// dropped it when a guideline asked for a minimum above it (vitamin D ≥ 600
// UI against a 567.5 UI ceiling), leaving the ceiling out of the evaluation.
TEST(GuidelineMerge, KeepsTheTableMaximumAndReportsTheConflict) {
  requirements::RequirementTable table;
  table.id = "t";
  table.name = "Cão adulto";
  const int vit_d = nutrients::NutrientPosition("vit_d");
  const int potassio = nutrients::NutrientPosition("potassio");
  table.SetRow(vit_d, {159, 567.5});
  table.SetRow(potassio, {1000, 1400});
  AppliedSet all;
  all.all = true;
  const MergeResult r = Merge("p1", "cao", table, {"cao_drc_2", "cao_drc_1"}, all);
  ASSERT_TRUE(r.profile.Lists(vit_d));
  EXPECT_EQ(r.profile.bounds[vit_d].min, 600);
  EXPECT_EQ(r.profile.bounds[vit_d].max, 567.5);
  // Guideline maxima of 1500 do not lift the table's 1400.
  EXPECT_EQ(r.profile.bounds[potassio].min, 1500);
  EXPECT_EQ(r.profile.bounds[potassio].max, 1400);
  EXPECT_EQ(r.conflicts, (std::vector<int>{potassio, vit_d}));
  EXPECT_EQ(r.profile.name, "Cão adulto · IRIS 2 + IRIS 1");
}

}  // namespace
}  // namespace zelvana::guidelines
