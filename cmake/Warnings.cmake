# Every target of ours gets the same warning set.
function(tv_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror=return-type)
endfunction()
