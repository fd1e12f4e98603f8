target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/zipdatabase.h ${SOLBIT_SRC_DIR}/zipdatabase.cpp)
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/zipwiz.h ${SOLBIT_SRC_DIR}/zipwiz.cpp)
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/zipbatch.h ${SOLBIT_SRC_DIR}/zipbatch.cpp
    ${SOLBIT_SRC_DIR}/zipbook.h ${SOLBIT_SRC_DIR}/zipbook.cpp)
# The windows: the batch fill and the postal-code book.
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/frmcheckzip.h ${SOLBIT_SRC_DIR}/frmcheckzip.cpp
    ${SOLBIT_SRC_DIR}/frmzipmanager.h ${SOLBIT_SRC_DIR}/frmzipmanager.cpp
    ${SOLBIT_SRC_DIR}/frmzipadd.h ${SOLBIT_SRC_DIR}/frmzipadd.cpp)
