# The database engine: all of it is core (no widgets).
file(GLOB SOLBIT_ENGINE_SOURCES CONFIGURE_DEPENDS ${SOLBIT_SRC_DIR}/*.cpp ${SOLBIT_SRC_DIR}/*.h)
target_sources(solbit_core PRIVATE ${SOLBIT_ENGINE_SOURCES})
