# The designer. Core: the view arithmetic, object geometry, the selection, undo and
# clipboard, the overlay, the string table; no widget, so tests reach it without a
# window. UI: the window frmDesign, split by area, and its widgets.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/defaultfont.cpp ${SOLBIT_SRC_DIR}/defaultfont.h
    ${SOLBIT_SRC_DIR}/designermodel.cpp ${SOLBIT_SRC_DIR}/designermodel.h
    ${SOLBIT_SRC_DIR}/designgeometry.cpp ${SOLBIT_SRC_DIR}/designgeometry.h
    ${SOLBIT_SRC_DIR}/helptext.cpp ${SOLBIT_SRC_DIR}/helptext.h
    ${SOLBIT_SRC_DIR}/objectpicture.cpp ${SOLBIT_SRC_DIR}/objectpicture.h
    ${SOLBIT_SRC_DIR}/overlay.cpp ${SOLBIT_SRC_DIR}/overlay.h
    ${SOLBIT_SRC_DIR}/rtfmarkup.cpp ${SOLBIT_SRC_DIR}/rtfmarkup.h
    ${SOLBIT_SRC_DIR}/textstyle.cpp ${SOLBIT_SRC_DIR}/textstyle.h
    ${SOLBIT_SRC_DIR}/viewrules.cpp ${SOLBIT_SRC_DIR}/viewrules.h)
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/defaultfontdialog.cpp ${SOLBIT_SRC_DIR}/defaultfontdialog.h
    ${SOLBIT_SRC_DIR}/designerhooks.cpp ${SOLBIT_SRC_DIR}/designerhooks.h
    ${SOLBIT_SRC_DIR}/fieldmergetarget.h
    ${SOLBIT_SRC_DIR}/designerstart.h
    ${SOLBIT_SRC_DIR}/designericons.cpp ${SOLBIT_SRC_DIR}/designericons.h
    ${SOLBIT_SRC_DIR}/designwidgets.cpp ${SOLBIT_SRC_DIR}/designwidgets.h
    ${SOLBIT_SRC_DIR}/frmdesign.cpp ${SOLBIT_SRC_DIR}/frmdesign.h
    ${SOLBIT_SRC_DIR}/frmdesign_datalist.cpp
    ${SOLBIT_SRC_DIR}/frmdesign_edit.cpp
    ${SOLBIT_SRC_DIR}/frmdesign_menus.cpp
    ${SOLBIT_SRC_DIR}/frmdesign_props.cpp
    ${SOLBIT_SRC_DIR}/frmdesign_text.cpp
    ${SOLBIT_SRC_DIR}/frmdesign_tools.cpp
    ${SOLBIT_SRC_DIR}/frmdesign_view.cpp
    ${SOLBIT_SRC_DIR}/rtfinputbox.cpp ${SOLBIT_SRC_DIR}/rtfinputbox.h)
