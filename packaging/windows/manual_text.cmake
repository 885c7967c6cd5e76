# cmake -DSCDOC=... -DGROFF=... -DSOURCE=<page>.scd -DOUTPUT=<page>.txt -P manual_text.cmake
# The manual as plain text, without the terminal's overstrikes, its lines ended for Notepad.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${SOURCE}
                COMMAND ${GROFF} -man -Tascii -P-cbou
                OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot write the manual ${OUTPUT} as text: ${failed}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
