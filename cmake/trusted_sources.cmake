# The trusted sources built into the program. A release build sets these to the project's real
# hosts, owner account and public signing key; the defaults are neutral placeholders under
# reserved example domains, and the default key (all zeros) verifies no signature at all.
set(FL3_CATALOG_REPO_OWNER "fl3-example" CACHE STRING
    "Account under which every game repository and the built-in addresses lie")
set(FL3_SITE_HOST "fl3.example.org" CACHE STRING "The project's site (catalog, compact copies, counts)")
set(FL3_RAW_HOST "raw.example.com" CACHE STRING "The code-hosting service's raw-file host")
set(FL3_API_HOST "api.example.com" CACHE STRING "The code-hosting service's release API host")
set(FL3_MIRROR_HOST "mirror.example.org" CACHE STRING "The second release home (the mirror)")
set(FL3_SIGNING_KEY "0000000000000000000000000000000000000000000000000000000000000000" CACHE STRING
    "The project's Ed25519 public signing key, 64 hexadecimal digits")

if(NOT FL3_SIGNING_KEY MATCHES "^[0-9a-fA-F]+$")
  message(FATAL_ERROR "FL3_SIGNING_KEY must be 64 hexadecimal digits")
endif()
string(LENGTH "${FL3_SIGNING_KEY}" fl3_key_length)
if(NOT fl3_key_length EQUAL 64)
  message(FATAL_ERROR "FL3_SIGNING_KEY must be 64 hexadecimal digits")
endif()
string(TOLOWER "${FL3_SIGNING_KEY}" FL3_SIGNING_KEY_LOWER)
foreach(host FL3_SITE_HOST FL3_RAW_HOST FL3_API_HOST FL3_MIRROR_HOST)
  if(NOT ${host} MATCHES "^[A-Za-z0-9][A-Za-z0-9.-]*\\.[A-Za-z0-9-]+$")
    message(FATAL_ERROR "${host} must be a plain dotted host name")
  endif()
endforeach()
if(NOT FL3_CATALOG_REPO_OWNER MATCHES "^[A-Za-z0-9][A-Za-z0-9_.-]*$")
  message(FATAL_ERROR "FL3_CATALOG_REPO_OWNER must be a plain account name")
endif()

# One text serves as the program's built-in copy and as the default "sources.json" of the assets
# folder, so the two never differ.
configure_file("${CMAKE_SOURCE_DIR}/net/sources.json.in" "${CMAKE_BINARY_DIR}/generated/sources.json" @ONLY)
file(READ "${CMAKE_BINARY_DIR}/generated/sources.json" FL3_SOURCES_JSON)
configure_file("${CMAKE_BINARY_DIR}/generated/sources.json" "${CMAKE_BINARY_DIR}/assets/launcher/sources.json"
               COPYONLY)
configure_file("${CMAKE_SOURCE_DIR}/net/build_sources.h.in"
               "${CMAKE_BINARY_DIR}/generated/net/build_sources.h" @ONLY)
target_include_directories(fl3core PUBLIC "${CMAKE_BINARY_DIR}/generated")
