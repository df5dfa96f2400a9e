" A text file is a printer description when one of its first lines
" declares ENV_NAME or TYPE, as every description does.
autocmd BufRead,BufNewFile *.txt
      \ if search('\c^\s*\(ENV_NAME\|TYPE\)=', 'nw', 200) | setfiletype pincomp | endif
