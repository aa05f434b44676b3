// The engine's one boundary: call a function by name with a JSON object of
// named arguments, get JSON back. The WebAssembly build exports exactly this.
//
//   success  {"ok": <result>}
//   failure  {"error": {"kind": "CalculationInputError" | "PatientMismatchError" | "Error",
//                       "message": "<text shown as it stands>"}}
//
// An absent value is an omitted key (a JSON null reads as absent too); NaN,
// Infinity and -Infinity travel as the strings "NaN", "Infinity" and
// "-Infinity" wherever a number is expected. engine/README.md lists every
// name with its arguments, result and errors.
#ifndef ZELVANA_DISPATCH_H_
#define ZELVANA_DISPATCH_H_

#include <string>
#include <string_view>

namespace zelvana {

// Never throws: every failure, including malformed arguments and unknown
// names (kind "Error"), comes back as an error object.
std::string Call(std::string_view name, std::string_view args_json);

}  // namespace zelvana

#endif  // ZELVANA_DISPATCH_H_
