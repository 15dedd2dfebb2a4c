#pragma once
// Text resources of the program file: the version text ("TXT") and the
// download manifest ("XML"). Resource type names are compared without
// regard to letter case.
//
// Threads: any thread (the module's resources never change).
#include <optional>
#include <string>

// The bytes of resource `id` of `type`; nothing when the program has no such
// resource or it cannot be loaded.
std::optional<std::string> LoadTextResource(int id, const wchar_t* type);
