# NORVIK_CACHE: the cache outside the repository where scripts/bootstrap
# builds the dependencies (and keeps the wine prefix): -DNORVIK_CACHE, else
# the environment's NORVIK_CACHE, else ~/.cache/norvik, as scripts/common.sh.
if(NOT DEFINED NORVIK_CACHE)
  if(DEFINED ENV{NORVIK_CACHE})
    set(NORVIK_CACHE "$ENV{NORVIK_CACHE}")
  else()
    set(NORVIK_CACHE "$ENV{HOME}/.cache/norvik")
  endif()
endif()
set(NORVIK_CACHE "${NORVIK_CACHE}" CACHE PATH "Cache of built dependencies and the wine prefix")
