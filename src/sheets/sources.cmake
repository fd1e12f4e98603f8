target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/presetdatabase.h ${SOLBIT_SRC_DIR}/presetdatabase.cpp)
