# Spreadsheet reading and writing, and the import templates written by the build.
include_guard(GLOBAL)
target_sources(kvocore PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetCell.h ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetCell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetReader.h ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetReader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetSource_p.h
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetXlsx.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetXmlScanner_p.h ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetXmlScanner.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetXls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetBiffScan_p.h ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetBiffScan.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetCsv.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetImport.h ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetImport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetWriter.h ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetXlsWriter.h ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetXlsWriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetTemplates.h ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetTemplates.cpp)

add_executable(kvo-spreadsheet-templates ${CMAKE_CURRENT_LIST_DIR}/SpreadsheetTemplatesTool.cpp)
target_link_libraries(kvo-spreadsheet-templates PRIVATE kvocore)

# The stamp stands for the template files, whose names hold brackets.
set(_kvo_templates_stamp ${CMAKE_BINARY_DIR}/bin/.spreadsheet-templates.stamp)
add_custom_command(OUTPUT ${_kvo_templates_stamp}
    COMMAND kvo-spreadsheet-templates ${CMAKE_BINARY_DIR}/bin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/shipped
    COMMAND kvo-spreadsheet-templates ${CMAKE_BINARY_DIR}/shipped
    COMMAND ${CMAKE_COMMAND} -E touch ${_kvo_templates_stamp}
    DEPENDS kvo-spreadsheet-templates
    COMMENT "Writing the spreadsheet import templates")
add_custom_target(spreadsheet-templates ALL DEPENDS ${_kvo_templates_stamp})
