# The list data: the list readers behind the engine's foreign sources, ListSource and
# the own list format are core; the list's dialogs are windows.
pkg_check_modules(SHAPELIB REQUIRED IMPORTED_TARGET shapelib)
pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(UNIXODBC REQUIRED IMPORTED_TARGET odbc)
find_library(SOLBIT_LIBCSV csv REQUIRED)

target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/dbasetable.cpp ${SOLBIT_SRC_DIR}/dbasetable.h
    ${SOLBIT_SRC_DIR}/foreignkinds.cpp
    ${SOLBIT_SRC_DIR}/foreigntable.cpp ${SOLBIT_SRC_DIR}/foreigntable.h
    ${SOLBIT_SRC_DIR}/htmltable.cpp ${SOLBIT_SRC_DIR}/htmltable.h
    ${SOLBIT_SRC_DIR}/jetcodepage.cpp ${SOLBIT_SRC_DIR}/jetcodepage.h
    ${SOLBIT_SRC_DIR}/listfilekind.cpp ${SOLBIT_SRC_DIR}/listfilekind.h
    ${SOLBIT_SRC_DIR}/listlinks.cpp ${SOLBIT_SRC_DIR}/listlinks.h
    ${SOLBIT_SRC_DIR}/listsource.cpp ${SOLBIT_SRC_DIR}/listsource.h
    ${SOLBIT_SRC_DIR}/listtablefile.h
    ${SOLBIT_SRC_DIR}/listtext.cpp ${SOLBIT_SRC_DIR}/listtext.h
    ${SOLBIT_SRC_DIR}/newlist.cpp ${SOLBIT_SRC_DIR}/newlist.h
    ${SOLBIT_SRC_DIR}/odbcsource.cpp ${SOLBIT_SRC_DIR}/odbcsource.h
    ${SOLBIT_SRC_DIR}/paradoxtable.cpp ${SOLBIT_SRC_DIR}/paradoxtable.h
    ${SOLBIT_SRC_DIR}/texttable.cpp ${SOLBIT_SRC_DIR}/texttable.h
    ${SOLBIT_SRC_DIR}/xlsworkbook.cpp ${SOLBIT_SRC_DIR}/xlsworkbook.h)
target_link_libraries(solbit_core PRIVATE PkgConfig::SHAPELIB PkgConfig::PXLIB PkgConfig::LIBXML2
    PkgConfig::UNIXODBC ${SOLBIT_LIBCSV})
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/frmcreatedata.cpp ${SOLBIT_SRC_DIR}/frmcreatedata.h
    ${SOLBIT_SRC_DIR}/frmodbcsource.cpp ${SOLBIT_SRC_DIR}/frmodbcsource.h
    ${SOLBIT_SRC_DIR}/frmsellist.cpp ${SOLBIT_SRC_DIR}/frmsellist.h
    ${SOLBIT_SRC_DIR}/frmtextformat.cpp ${SOLBIT_SRC_DIR}/frmtextformat.h
    ${SOLBIT_SRC_DIR}/listsourcedialogs.cpp ${SOLBIT_SRC_DIR}/listsourcedialogs.h)

# Placeholders and barcode data read the open list's current record.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/listmerge.cpp ${SOLBIT_SRC_DIR}/listmerge.h)
