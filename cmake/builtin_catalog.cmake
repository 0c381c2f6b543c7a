# The games catalog built into the program. Its hosts and owner account are those of
# cmake/trusted_sources.cmake; the public archive's host and the digests of the original game
# files, compact copies and badges are set here. A release build sets them to the real values;
# the defaults are neutral (a reserved example domain, digests of zeros that match no file).
set(FL3_ARCHIVE_HOST "archive.example.net" CACHE STRING "The public archive that serves original game files")
if(NOT FL3_ARCHIVE_HOST MATCHES "^[A-Za-z0-9][A-Za-z0-9.-]*\\.[A-Za-z0-9-]+$")
  message(FATAL_ERROR "FL3_ARCHIVE_HOST must be a plain dotted host name")
endif()

set(fl3_zero_digest "0000000000000000000000000000000000000000000000000000000000000000")
foreach(digest FL3_ORIGINAL FL3_COMPACT JF_ORIGINAL JF_COMPACT FL1_ORIGINAL EWK_ORIGINAL EWH_ORIGINAL
               BADGE_FL3 BADGE_JF BADGE_FL1 BADGE_FL1O BADGE_KINDLING BADGE_HARROWING)
  set(FL3_SHA256_${digest} "${fl3_zero_digest}" CACHE STRING "SHA-256 named by the built-in catalog")
  string(LENGTH "${FL3_SHA256_${digest}}" fl3_digest_length)
  if(NOT FL3_SHA256_${digest} MATCHES "^[0-9a-fA-F]+$" OR NOT fl3_digest_length EQUAL 64)
    message(FATAL_ERROR "FL3_SHA256_${digest} must be 64 hexadecimal digits")
  endif()
  string(TOLOWER "${FL3_SHA256_${digest}}" FL3_SHA256_${digest})
endforeach()

# One text serves as the program's built-in copy and as the assets folder's "games.json".
configure_file("${CMAKE_SOURCE_DIR}/catalog/games.json.in" "${CMAKE_BINARY_DIR}/generated/games.json" @ONLY)
file(READ "${CMAKE_BINARY_DIR}/generated/games.json" FL3_GAMES_JSON)
configure_file("${CMAKE_BINARY_DIR}/generated/games.json" "${CMAKE_BINARY_DIR}/assets/launcher/games.json"
               COPYONLY)
configure_file("${CMAKE_SOURCE_DIR}/catalog/build_catalog.h.in"
               "${CMAKE_BINARY_DIR}/generated/catalog/build_catalog.h" @ONLY)
