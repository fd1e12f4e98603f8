target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/foreignkinds.cpp)
