-- Neovim (0.7 and later): printer descriptions get the file type pincomp
-- (as editors/vim/ftdetect/pincomp.vim decides) and pincomp-lsp as their
-- language server. Put editors/vim on the 'runtimepath' for the colours,
-- and source this file from init.lua (or copy it there).
vim.api.nvim_create_autocmd("FileType", {
  pattern = "pincomp",
  callback = function(args)
    local client = vim.lsp.start_client({
      name = "pincomp-lsp",
      cmd = { "pincomp-lsp" },
      root_dir = vim.fn.fnamemodify(vim.api.nvim_buf_get_name(args.buf), ":p:h"),
    })
    if client then vim.lsp.buf_attach_client(args.buf, client) end
  end,
})
