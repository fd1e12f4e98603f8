target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/limits.h
    ${SOLBIT_SRC_DIR}/boundedread.h
    ${SOLBIT_SRC_DIR}/csvreader.h ${SOLBIT_SRC_DIR}/csvreader.cpp
    ${SOLBIT_SRC_DIR}/csvimport.h ${SOLBIT_SRC_DIR}/csvimport.cpp
    ${SOLBIT_SRC_DIR}/wholefile.h ${SOLBIT_SRC_DIR}/wholefile.cpp)
