// The WebAssembly module's exports: the JSON dispatcher over UTF-8 C strings,
// and the live path (dispatch/live.h) over buffers the engine owns.
#include <emscripten/emscripten.h>

#include <string>

#include "dispatch/live.h"
#include "zelvana/dispatch.h"

// Returns the JSON answer; the pointer stays valid until the next call (the
// interface calls from its single thread and copies the text at once).
extern "C" EMSCRIPTEN_KEEPALIVE const char* zelvana_call(const char* name, const char* args_json) {
  static std::string answer;
  answer = zelvana::Call(name, args_json);
  return answer.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE double* zelvana_recipe_buffer(int lines) {
  return zelvana::live::RecipeBuffer(lines);
}

extern "C" EMSCRIPTEN_KEEPALIVE int zelvana_compose_recipe(int lines, int atwater) {
  return zelvana::live::ComposeRecipe(lines, atwater);
}

extern "C" EMSCRIPTEN_KEEPALIVE const double* zelvana_composition_numbers() {
  return zelvana::live::LastComposition().numbers;
}

extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* zelvana_composition_present() {
  return zelvana::live::LastComposition().present;
}

extern "C" EMSCRIPTEN_KEEPALIVE int zelvana_composition_slot(const char* food_id) {
  return zelvana::live::CompositionSlot(food_id);
}

// Returns the number of hits, or -1 (zelvana_search_error gives the answer).
extern "C" EMSCRIPTEN_KEEPALIVE int zelvana_search(const char* args_json) {
  return zelvana::live::SearchFoods(args_json) == 0 ? zelvana::live::LastSearch().count : -1;
}

extern "C" EMSCRIPTEN_KEEPALIVE const int* zelvana_search_entries() {
  return zelvana::live::LastSearch().entries;
}

extern "C" EMSCRIPTEN_KEEPALIVE const int* zelvana_search_scores() {
  return zelvana::live::LastSearch().scores;
}

extern "C" EMSCRIPTEN_KEEPALIVE const unsigned char* zelvana_search_flags() {
  return zelvana::live::LastSearch().flags;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zelvana_search_error() {
  return zelvana::live::LastSearchError();
}

// Adequacy of the composed recipe: the table and settings loaded once, then
// one call per keystroke after zelvana_compose_recipe.
extern "C" EMSCRIPTEN_KEEPALIVE int zelvana_load_adequacy(const char* args_json) {
  return zelvana::live::LoadAdequacy(args_json);
}

extern "C" EMSCRIPTEN_KEEPALIVE int zelvana_evaluate_composed(double day_kcal, int with_table) {
  return zelvana::live::EvaluateComposed(day_kcal, with_table);
}

extern "C" EMSCRIPTEN_KEEPALIVE const zelvana::live::AdequacyAnswer* zelvana_adequacy_answer() {
  return &zelvana::live::LastAdequacy();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* zelvana_adequacy_text() {
  return zelvana::live::AdequacyText();
}
