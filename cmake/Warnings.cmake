# Warnings are errors in project code. The g++ 12 warnings that fire falsely
# inside the standard library stay warnings.
set(TESK_WARNINGS -Wall -Wextra -Werror
    -Wno-error=restrict -Wno-error=stringop-overflow -Wno-error=array-bounds)
if(TESK_SANITIZE)
  list(APPEND TESK_WARNINGS -Wno-error=maybe-uninitialized)
  set(TESK_SAN_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${TESK_SAN_FLAGS})
  add_link_options(${TESK_SAN_FLAGS})
endif()

function(tesk_warnings target)
  target_compile_options(${target} PRIVATE ${TESK_WARNINGS})
endfunction()
