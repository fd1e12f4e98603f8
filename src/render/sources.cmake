# Drawing of label content. Metafile pictures (WMF, EMF) are played through libwmf and
# libemf2svg into SVG, which Qt Svg paints on any device.
pkg_check_modules(LIBWMF REQUIRED IMPORTED_TARGET libwmf)
find_library(EMF2SVG_LIBRARY emf2svg REQUIRED)
find_path(EMF2SVG_INCLUDE_DIR emf2svg.h REQUIRED)

target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/metafile.cpp ${SOLBIT_SRC_DIR}/metafile.h)
target_include_directories(solbit_core PRIVATE ${EMF2SVG_INCLUDE_DIR})
target_link_libraries(solbit_core PUBLIC Qt6::Svg PRIVATE PkgConfig::LIBWMF ${EMF2SVG_LIBRARY})
