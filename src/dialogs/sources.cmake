# The object dialogs and pickers. Core: what the barcode and serial-number dialogs
# check and say. UI: the windows.
target_sources(solbit_core PRIVATE
    ${SOLBIT_SRC_DIR}/barcodeinput.cpp ${SOLBIT_SRC_DIR}/barcodeinput.h)
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/barcodeoptions.cpp ${SOLBIT_SRC_DIR}/barcodeoptions.h
    ${SOLBIT_SRC_DIR}/frmbarcodetool.cpp ${SOLBIT_SRC_DIR}/frmbarcodetool.h
    ${SOLBIT_SRC_DIR}/frmfieldinput.cpp ${SOLBIT_SRC_DIR}/frmfieldinput.h
    ${SOLBIT_SRC_DIR}/frmserialnum.cpp ${SOLBIT_SRC_DIR}/frmserialnum.h
    ${SOLBIT_SRC_DIR}/frmproptext.cpp ${SOLBIT_SRC_DIR}/frmproptext.h
    ${SOLBIT_SRC_DIR}/updowncontrol.cpp ${SOLBIT_SRC_DIR}/updowncontrol.h)
