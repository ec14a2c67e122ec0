-- The shop's shared invoice register: one row per document, the document itself in `payload`.
-- Members read their company's rows; only the invoice procedures write them, so the roles get
-- no write grant here. Order payments look here first: an order with an issued invoice is
-- settled through its invoices.

create table public.sales_invoices (
  id uuid primary key,
  company_id uuid not null references public.companies (id) on delete cascade,
  order_id uuid references public.orders (id) on delete set null,
  number text,
  state text not null default 'draft' check (state in ('draft', 'issued')),
  revision integer not null default 0 check (revision >= 0),
  payload jsonb not null default '{}'::jsonb,
  created_at timestamptz not null default now(),
  updated_at timestamptz not null default now()
);

create index sales_invoices_company_order on public.sales_invoices (company_id, order_id);

alter table public.sales_invoices enable row level security;

create policy sales_invoices_select on public.sales_invoices for select to authenticated
  using (private.is_member(company_id));

revoke all on public.sales_invoices from anon, authenticated;
grant select on public.sales_invoices to authenticated;
