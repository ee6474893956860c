# Installs the shipped data set into DBF/ of the install tree, table by table
# and only where the table's DBF is missing, so that an existing cellar is
# never replaced by an empty one. file(INSTALL) keeps the change times of the
# files, so the tables that the start-up compares with their index files
# stay in step.
#   KELL_DATASET_DIR      the data set made by mkdataset
#   CMAKE_INSTALL_PREFIX  the install tree (DESTDIR is honoured)
cmake_policy(VERSION 3.25)
if(NOT KELL_DATASET_DIR OR NOT EXISTS "${KELL_DATASET_DIR}/WEINSTAM.DBF")
  message(FATAL_ERROR "Der Datenbestand fehlt: ${KELL_DATASET_DIR}")
endif()
set(_dst "${CMAKE_INSTALL_PREFIX}/DBF")
set(_real "$ENV{DESTDIR}${_dst}")
set(_present "")
if(IS_DIRECTORY "${_real}")
  file(GLOB _names RELATIVE "${_real}" "${_real}/*")
  foreach(_name IN LISTS _names)
    string(TOUPPER "${_name}" _upper)
    list(APPEND _present "${_upper}")
  endforeach()
endif()
file(GLOB _tables "${KELL_DATASET_DIR}/*.DBF")
foreach(_table IN LISTS _tables)
  get_filename_component(_base "${_table}" NAME_WE)
  if("${_base}.DBF" IN_LIST _present)
    message(STATUS "Vorhanden, nicht ersetzt: ${_dst}/${_base}.DBF")
    continue()
  endif()
  file(GLOB _files "${KELL_DATASET_DIR}/${_base}.*")
  file(INSTALL ${_files} DESTINATION "${_dst}")
endforeach()
