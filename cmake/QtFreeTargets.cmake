# Targets that use no Qt. qt_standard_project_setup() turns Qt's code
# generators on for every target; these leave them off, so that no moc, uic
# or rcc step runs for code that must not depend on Qt.
#
#   tovanel_add_qt_free_library(name [STATIC|OBJECT|...] sources...)
#   tovanel_add_qt_free_executable(name sources...)
# take the arguments of add_library() and add_executable().

function(tovanel_add_qt_free_library name)
  add_library(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

function(tovanel_add_qt_free_executable name)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()
