# Writes sw.js from its template: the site's files, and a cache name that
# changes whenever any of them does, so that a new build replaces the old cache.
# The workbook module is listed apart: cached on the visits after the first; the
# catalogs are cached only for the languages the browser asks for.
file(GLOB files RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM files sw.js)
list(SORT files)
set(hashes "")
set(list "'./'")
set(later "")
foreach(file ${files})
  file(SHA256 ${SITE}/${file} hash)
  string(APPEND hashes ${hash})
  if(file MATCHES "^tovanel-[a-zA-Z_]+\\.json$")
    # cached by the service worker for the browser's languages, and as they are fetched
  elseif(file MATCHES "^tovanel-workbook\\.")
    string(APPEND later "${later_separator}'./${file}'")
    set(later_separator ", ")
  else()
    string(APPEND list ", './${file}'")
  endif()
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 CACHE_VERSION)
set(FILES "${list}")
set(LATER "${later}")
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
