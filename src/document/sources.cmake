# The label document model: all core (no widgets). engine/ has its own list.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/designdocument.cpp ${SOLBIT_SRC_DIR}/designdocument.h
    ${SOLBIT_SRC_DIR}/labelobject.cpp ${SOLBIT_SRC_DIR}/labelobject.h
    ${SOLBIT_SRC_DIR}/labelpicture.cpp ${SOLBIT_SRC_DIR}/labelpicture.h
    ${SOLBIT_SRC_DIR}/labelsheet.h
    ${SOLBIT_SRC_DIR}/scalevalues.cpp ${SOLBIT_SRC_DIR}/scalevalues.h)
# The design file: reading and writing is core, its dialogs are windows.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/designfile.cpp ${SOLBIT_SRC_DIR}/designfile.h
    ${SOLBIT_SRC_DIR}/designerlink.cpp ${SOLBIT_SRC_DIR}/designerlink.h)
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/designfiledialogs.cpp ${SOLBIT_SRC_DIR}/designfiledialogs.h)
