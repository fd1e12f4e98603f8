# The list manager. Core: its record set, the record being edited, the commands on
# records and fields, sorting, the conditions of find and record selection and the
# grid's model; no widget. UI: the window and its dialogs.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/findfilter.cpp ${SOLBIT_SRC_DIR}/findfilter.h
    ${SOLBIT_SRC_DIR}/listcommand.cpp ${SOLBIT_SRC_DIR}/listcommand.h
    ${SOLBIT_SRC_DIR}/listexport.cpp ${SOLBIT_SRC_DIR}/listexport.h
    ${SOLBIT_SRC_DIR}/inputformdesign.cpp ${SOLBIT_SRC_DIR}/inputformdesign.h
    ${SOLBIT_SRC_DIR}/listmanagersession.cpp ${SOLBIT_SRC_DIR}/listmanagersession.h
    ${SOLBIT_SRC_DIR}/listprint.cpp ${SOLBIT_SRC_DIR}/listprint.h
    ${SOLBIT_SRC_DIR}/recordtablemodel.cpp ${SOLBIT_SRC_DIR}/recordtablemodel.h)
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/frmdatainput.cpp ${SOLBIT_SRC_DIR}/frmdatainput.h
    ${SOLBIT_SRC_DIR}/frmdatainput_export.cpp
    ${SOLBIT_SRC_DIR}/frmdatainput_listprint.cpp
    ${SOLBIT_SRC_DIR}/frmdatainput_records.cpp
    ${SOLBIT_SRC_DIR}/frmdatainput_views.cpp
    ${SOLBIT_SRC_DIR}/frmdatainput_zip.cpp
    ${SOLBIT_SRC_DIR}/frmfilter.cpp ${SOLBIT_SRC_DIR}/frmfilter.h
    ${SOLBIT_SRC_DIR}/frmfind.cpp ${SOLBIT_SRC_DIR}/frmfind.h
    ${SOLBIT_SRC_DIR}/frminputform.cpp ${SOLBIT_SRC_DIR}/frminputform.h
    ${SOLBIT_SRC_DIR}/frminputform_show.cpp
    ${SOLBIT_SRC_DIR}/inputformwidgets.cpp ${SOLBIT_SRC_DIR}/inputformwidgets.h
    ${SOLBIT_SRC_DIR}/frmmsellist.cpp ${SOLBIT_SRC_DIR}/frmmsellist.h
    ${SOLBIT_SRC_DIR}/frmprintsheet.cpp ${SOLBIT_SRC_DIR}/frmprintsheet.h
    ${SOLBIT_SRC_DIR}/listmanagerwindows.cpp
    ${SOLBIT_SRC_DIR}/recordgrid.cpp ${SOLBIT_SRC_DIR}/recordgrid.h)
