# Drawing of label content. Metafile pictures (WMF, EMF) are played through libwmf and
# libemf2svg into SVG, which Qt Svg paints on any device.
pkg_check_modules(LIBWMF REQUIRED IMPORTED_TARGET libwmf)
find_library(EMF2SVG_LIBRARY emf2svg REQUIRED)
find_path(EMF2SVG_INCLUDE_DIR emf2svg.h REQUIRED)

target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/metafile.cpp ${SOLBIT_SRC_DIR}/metafile.h)
target_include_directories(solbit_core PRIVATE ${EMF2SVG_INCLUDE_DIR})
target_link_libraries(solbit_core PUBLIC Qt6::Svg PRIVATE PkgConfig::LIBWMF ${EMF2SVG_LIBRARY})

# Text markup and layout, shapes, pictures and the label face: one renderer for the
# design surface, the preview, the printer and PDF.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/renderstate.cpp ${SOLBIT_SRC_DIR}/renderstate.h
    ${SOLBIT_SRC_DIR}/textmarkup.cpp ${SOLBIT_SRC_DIR}/textmarkup.h
    ${SOLBIT_SRC_DIR}/textlayout.cpp ${SOLBIT_SRC_DIR}/textlayout.h
    ${SOLBIT_SRC_DIR}/objectdrawing.cpp ${SOLBIT_SRC_DIR}/objectdrawing.h
    ${SOLBIT_SRC_DIR}/screenpicture.cpp ${SOLBIT_SRC_DIR}/screenpicture.h)

# Field placeholders, serial numbers and the field names a design uses.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/fieldmerge.cpp ${SOLBIT_SRC_DIR}/fieldmerge.h)

# Barcodes: zint encodes the symbologies, its vector output is painted with QPainter.
find_path(ZINT_INCLUDE_DIR zint.h REQUIRED)
find_library(ZINT_LIBRARY zint REQUIRED)
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/barcodedata.cpp ${SOLBIT_SRC_DIR}/barcodedata.h
    ${SOLBIT_SRC_DIR}/barcodeengine.cpp ${SOLBIT_SRC_DIR}/barcodeengine.h
    ${SOLBIT_SRC_DIR}/barcodedrawing.cpp ${SOLBIT_SRC_DIR}/barcodedrawing.h)
target_include_directories(solbit_core PRIVATE ${ZINT_INCLUDE_DIR})
target_link_libraries(solbit_core PRIVATE ${ZINT_LIBRARY})
