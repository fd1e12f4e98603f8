# The database engine: all of it is core (no widgets).
file(GLOB SOLBIT_ENGINE_SOURCES CONFIGURE_DEPENDS ${SOLBIT_SRC_DIR}/*.cpp ${SOLBIT_SRC_DIR}/*.h)
target_sources(solbit_core PRIVATE ${SOLBIT_ENGINE_SOURCES})
# mdbguard.cpp puts a check in front of one function of libmdb: every program that
# links the engine takes that object and exports the function, so libmdb's own calls
# reach it.
target_link_options(solbit_core INTERFACE
    "LINKER:--undefined=mdb_kkd_to_props" "LINKER:--export-dynamic-symbol=mdb_kkd_to_props")
