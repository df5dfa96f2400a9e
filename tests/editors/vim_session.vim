" Run by check_vim.cmake in Vim started with the documented .vimrc lines
" alone: opens the files named in $FILES (relative to the working folder)
" as a user does and writes the file type and the syntax of each to
" $RESULT, one line a file.
let s:lines = []
for s:file in split($FILES)
  execute 'edit ' . fnameescape(s:file)
  call add(s:lines, printf('%s: filetype %s, syntax %s', s:file,
        \ empty(&filetype) ? 'none' : &filetype, get(b:, 'current_syntax', 'none')))
endfor
call writefile(s:lines, $RESULT)
