# Every target of ours gets the same warning set, with g++ and clang++ alike.
function(tv_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror=return-type)
endfunction()
