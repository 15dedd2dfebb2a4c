// Host builds run no Windows programs, so no product process is ever found.
#include "app/system/product_processes.h"

bool EndProcessByName(const std::wstring&, const std::wstring&) { return true; }
