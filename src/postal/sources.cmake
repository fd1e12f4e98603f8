target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/zipdatabase.h ${SOLBIT_SRC_DIR}/zipdatabase.cpp)
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/zipwiz.h ${SOLBIT_SRC_DIR}/zipwiz.cpp)
