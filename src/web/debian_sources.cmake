# Debian's source packages of zlib, expat and libzip for the workbook module, as
# the release this machine runs builds them (its patches applied: expat's carry
# security fixes). Fetched once with apt-get into the build directory, with an
# apt configuration of its own (the system's is not touched); apt checks the
# signed Release and the .dsc checksums. Sets DEBIAN_SOURCE_zlib, _expat, _libzip.
set(debian_sources zlib expat libzip)
set(debian_root ${CMAKE_BINARY_DIR}/debian-source)
if(NOT EXISTS ${debian_root}/unpacked)
  file(STRINGS /etc/os-release codename REGEX "^VERSION_CODENAME=")
  string(REGEX REPLACE "^VERSION_CODENAME=\"?([a-z]+)\"?$" "\\1" codename "${codename}")
  if(NOT codename)
    set(codename bookworm)
  endif()
  set(apt ${debian_root}/apt)
  file(REMOVE_RECURSE ${debian_root})
  file(MAKE_DIRECTORY ${apt}/lists/partial ${apt}/cache ${debian_root}/download)
  file(WRITE ${apt}/sources.list "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] "
                                 "http://deb.debian.org/debian ${codename} main\n")
  set(apt_get apt-get -q -o Dir::Etc::SourceList=${apt}/sources.list -o Dir::Etc::SourceParts=/nonexistent
              -o Dir::State::Lists=${apt}/lists -o Dir::Cache=${apt}/cache)
  message(STATUS "Fetching Debian's sources of ${debian_sources} (${codename})")
  execute_process(COMMAND ${apt_get} update RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
  if(NOT failed)
    execute_process(COMMAND ${apt_get} source --download-only ${debian_sources}
                    WORKING_DIRECTORY ${debian_root}/download RESULT_VARIABLE failed OUTPUT_VARIABLE log
                    ERROR_VARIABLE log)
  endif()
  if(failed)
    message(FATAL_ERROR "${log}\nThe workbook module is built from Debian's sources of ${debian_sources}, "
                        "fetched from deb.debian.org, which failed (above). Connect the machine to the network "
                        "and configure again; once fetched, they stay in ${debian_root}.")
  endif()
  foreach(package ${debian_sources})
    file(GLOB dsc ${debian_root}/download/${package}_*.dsc)
    execute_process(COMMAND dpkg-source -q -x ${dsc} ${debian_root}/${package} RESULT_VARIABLE failed
                    OUTPUT_VARIABLE log ERROR_VARIABLE log)
    if(failed)
      message(FATAL_ERROR "${log}\ndpkg-source could not unpack ${dsc}")
    endif()
  endforeach()
  file(TOUCH ${debian_root}/unpacked)
endif()
foreach(package ${debian_sources})
  set(DEBIAN_SOURCE_${package} ${debian_root}/${package})
endforeach()
