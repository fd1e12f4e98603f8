target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/zipdatabase.h ${SOLBIT_SRC_DIR}/zipdatabase.cpp)
