# The object dialogs and pickers (windows only).
target_sources(solbit_ui PRIVATE
    ${SOLBIT_SRC_DIR}/frmfieldinput.cpp ${SOLBIT_SRC_DIR}/frmfieldinput.h
    ${SOLBIT_SRC_DIR}/frmproptext.cpp ${SOLBIT_SRC_DIR}/frmproptext.h
    ${SOLBIT_SRC_DIR}/updowncontrol.cpp ${SOLBIT_SRC_DIR}/updowncontrol.h)
